#pragma once
// The user-interface thread and the process-wide "program is closing" flag that long walks (folder scans)
// poll so that the program can end quickly. Work is handed to the main thread through a channel
// (MainThreadChannel.h).

// The application object's thread; before there is one (and after it is gone), the process's first thread.
bool IsMainThread();

// Set when the main window starts closing; also true while the application object is being destroyed.
bool IsProgramClosing();
void SetProgramClosing(bool closing);
