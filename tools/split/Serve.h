#pragma once
// Serving: the splitter stays running and takes one command after another on stdin, so a batch of clips
// pays for starting the program (loading FFmpeg's many libraries) once per worker instead of once per
// clip. The exchange, all in bytes:
//   on start      the splitter writes the line "clarigos-split serve 1"
//   a command     its argument count in decimal, then each argument, each of these ended by a NUL byte
//   the answer    the line "EXIT LENGTH" (the exit code the command would have given, the length of the
//                 text), then LENGTH bytes of text: what the command would have written to stderr
// The splitter ends with exit code 0 at the end of stdin, and with 2 on input it cannot read. A signal
// ends it as it ends a single command: the file being written is removed first.
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kServeSwitch = "-serve";
inline constexpr const char* kServeGreeting = "clarigos-split serve 1";

// Reads commands from stdin and answers each with run's exit code and reported lines.
int Serve(const std::function<int(const std::vector<std::string>&)>& run);
