#pragma once
// The user-interface thread, the hand-off of work to it, and the process-wide "program is closing" flag
// that long walks (folder scans) poll so that the program can end quickly.
#include <functional>

bool IsMainThread();
// Runs work on the main thread: directly when already there, otherwise hands it over and waits until it
// has run. Without an application object it runs directly.
void RunInMainThread(const std::function<void()>& work);

// Set when the main window starts closing; also true while the application object is being destroyed.
bool IsProgramClosing();
void SetProgramClosing(bool closing);
