/*
 * Sends each line either to stderr or into a buffer kept for the command being served. One mutex
 * guards the mode and the buffer, because FFmpeg's log callback, redirected here, may run on other
 * threads.
 */
#include "Messages.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace {
std::mutex guard;  // FFmpeg may log from its own threads
bool collecting = false;
std::string collected;

extern "C" void LibraryMessage(void* context, int level, const char* format, va_list args) {
  // Higher levels are less severe; with AV_LOG_ERROR set, FFmpeg's warnings and information are
  // dropped.
  if (level > av_log_get_level()) return;
  char line[1024];
  int printPrefix = 1;
  // Formatting is bounded by the buffer, so a longer line is cut at 1023 characters.
  av_log_format_line2(context, level, format, args, line, sizeof line, &printPrefix);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (!text.empty()) Report(text);
}
}  // namespace

void Report(const std::string& line) {
  const std::lock_guard lock(guard);
  if (!collecting) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return;
  }
  if (!collected.empty()) collected += '\n';
  collected += line;
}

void CollectReports() {
  const std::lock_guard lock(guard);
  collecting = true;
}

std::string TakeCollected() {
  const std::lock_guard lock(guard);
  std::string text;
  text.swap(collected);
  return text;
}

void RouteLibraryMessages() {
  av_log_set_level(AV_LOG_ERROR);
  av_log_set_callback(LibraryMessage);
}
