// clarigos-split: the program's splitter. Joins two recordings or cuts a stretch out of one, by stream
// copy. Exit code 0 on success; 1 when the work failed, 2 for a bad command line; the reason goes to
// stderr and no partial output is left behind.
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "SplitCommand.h"
#include "StreamCopy.h"

int main(int argc, char** argv) {
  av_log_set_level(AV_LOG_ERROR);
#ifdef __GLIBC__
  // The container indexes grow by reallocation; kept in their own mappings they grow in place instead of
  // being copied, which keeps a two-hour join's peak memory low.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  std::string error;
  const auto command = ParseSplitCommand(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!command) {
    std::fprintf(stderr, "clarigos-split: %s\n%s", error.c_str(), SplitUsage());
    return 2;
  }
  const Status status =
      command->kind == SplitCommand::Kind::Join ? JoinRecordings(*command) : CutRecording(*command);
  if (!status.ok()) {
    std::fprintf(stderr, "clarigos-split: %s\n", status.message().c_str());
    return 1;
  }
  return 0;
}
