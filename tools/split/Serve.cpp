/*
 * Runs the serve loop: after the greeting, reads each command as NUL-ended fields (a decimal
 * count, then that many arguments), passes the arguments to run, and answers with the exit code
 * and the collected text's length, then the text. Input ending between commands ends the loop with
 * 0; any malformed or overlong field ends it with 2.
 */
#include "Serve.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>

#include "Messages.h"

namespace {
// Every argument can be that long (a path), and a command has a handful of them.
constexpr size_t kMaxArgumentBytes = 64 * 1024;
constexpr size_t kMaxArguments = 64;

// Reads bytes up to the next NUL; nothing at the end of input or for a field longer than allowed.
std::optional<std::string> ReadField(bool& endOfInput) {
  std::string field;
  for (;;) {
    const int c = std::getc(stdin);
    if (c == EOF) {
      // A field cut short by the end of input counts as unreadable; only EOF before any byte of a
      // field is a clean end.
      endOfInput = field.empty();
      return std::nullopt;
    }
    if (c == '\0') return field;
    // An overlong field leaves endOfInput false, so the caller answers 2 instead of truncating it.
    if (field.size() >= kMaxArgumentBytes) return std::nullopt;
    field.push_back(static_cast<char>(c));
  }
}

std::optional<size_t> ParseCount(const std::string& text) {
  size_t count = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  // Trailing text such as "3x", a sign, or a count above kMaxArguments fails, so at most 64
  // arguments are read per command.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || count > kMaxArguments)
    return std::nullopt;
  return count;
}

int Unreadable() {
  std::fprintf(stderr, "clarigos-split: orden ilegible en la entrada\n");
  return 2;
}
}  // namespace

int Serve(const std::function<int(const std::vector<std::string>&)>& run) {
  std::printf("%s\n", kServeGreeting);
  std::fflush(stdout);
  // Collection starts once, before the first command; each answer sends the text taken after its
  // command runs.
  CollectReports();
  for (;;) {
    bool endOfInput = false;
    const std::optional<std::string> countField = ReadField(endOfInput);
    if (!countField) return endOfInput ? 0 : Unreadable();
    const std::optional<size_t> count = ParseCount(*countField);
    if (!count) return Unreadable();
    std::vector<std::string> args;
    for (size_t i = 0; i < *count; ++i) {
      std::optional<std::string> arg = ReadField(endOfInput);
      if (!arg) return Unreadable();
      args.push_back(std::move(*arg));
    }
    // If run throws, the answer carries exit code 1, with the exception's message reported into
    // the text.
    int code = 1;
    try {
      code = run(args);
    } catch (const std::exception& e) {
      Report(std::string("clarigos-split: ") + e.what());
    }
    const std::string text = TakeCollected();
    std::printf("%d %zu\n", code, text.size());
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}
