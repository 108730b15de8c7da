#pragma once
// Where the splitter's words go: stderr when it runs one command, or the answer to the command being
// served (see Serve.h). FFmpeg's own error lines take the same way.
#include <string>

// Writes one line of text (without its newline) for the caller.
void Report(const std::string& line);

// From now on, lines are kept for the command being served instead of going to stderr.
void CollectReports();
// The lines kept since the last call; the store is left empty.
std::string TakeCollected();

// Sends FFmpeg's messages through Report() (errors only).
void RouteLibraryMessages();
