#pragma once
// The command lines the splitter accepts (the same as the default splitter templates produce):
//   -cat LAST FIRST -out JOINED                     FIRST followed by LAST
//   -splitx START:END SOURCE -out DEST [-tmp DIR]   the stretch between START and END seconds
// Each operation is given once; the output may not be one of the inputs.
#include <optional>
#include <string>
#include <vector>

struct SplitCommand {
  enum class Kind { Join, Cut };
  Kind kind = Kind::Cut;
  std::string source;  // the positional file: the cut's source or the join's first file
  std::string last;    // the join's -cat file, appended after the first
  double start = 0.0;  // the cut's stretch in seconds
  double end = 0.0;
  std::string out;
  std::string tempFolder;  // accepted for compatibility; output is staged beside `out`
};

// Parses the arguments (without the program name). On failure returns nothing and sets `error`.
// Only the words are checked here; whether the output is one of the inputs is checked by the caller.
std::optional<SplitCommand> ParseSplitCommand(const std::vector<std::string>& args, std::string& error);

// The usage text printed on a bad command line.
const char* SplitUsage();
