#pragma once
// Where the splitter's words go: stderr when it runs one command, or the answer to the command being
// served (see Serve.h). FFmpeg's own error lines take the same way.
#include <string>

// Lines a command writes besides its errors, each followed by the words: a warning that a join could not
// be made gapless, and a note on how the output was made (the caller records both).
inline constexpr const char* kWarningPrefix = "clarigos-split: aviso: ";
inline constexpr const char* kNotePrefix = "clarigos-split: nota: ";

// Writes one line of text (without its newline) for the caller.
void Report(const std::string& line);

// From now on, lines are kept for the command being served instead of going to stderr.
void CollectReports();
// The lines kept since the last call; the store is left empty.
std::string TakeCollected();

// Sends FFmpeg's messages through Report() (errors only).
void RouteLibraryMessages();
