// clarigos-split: the program's splitter. Joins two recordings or cuts a stretch out of one. Exit code 0
// on success; 1 when the work failed, 2 for a bad command line (including an output that is one of the
// inputs); the reason goes to stderr and no partial output is left behind, also when SIGINT, SIGTERM or
// SIGHUP ends the run.
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "Interruption.h"
#include "Join.h"
#include "SameFile.h"
#include "SplitCommand.h"
#include "StreamCopy.h"

namespace {
int Refuse(const std::string& reason, bool showUsage) {
  std::fprintf(stderr, "clarigos-split: %s\n%s", reason.c_str(), showUsage ? SplitUsage() : "");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  InstallInterruptionHandlers();
  av_log_set_level(AV_LOG_ERROR);
#ifdef __GLIBC__
  // The container indexes grow by reallocation; kept in their own mappings they grow in place instead of
  // being copied, which keeps a two-hour join's peak memory low.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  std::string error;
  const auto command = ParseSplitCommand(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!command) return Refuse(error, true);
  std::vector<std::string> inputs{command->source};
  if (command->kind == SplitCommand::Kind::Join) inputs.push_back(command->last);
  for (const std::string& input : inputs)
    if (SameFile(command->out, input))
      return Refuse("la salida \"" + command->out + "\" es el mismo archivo que la entrada \"" + input +
                        "\"; una grabacion nunca se sobrescribe",
                    false);

  const Status status =
      command->kind == SplitCommand::Kind::Join ? JoinRecordings(*command) : CutRecording(*command);
  if (!status.ok()) {
    std::fprintf(stderr, "clarigos-split: %s\n", status.message().c_str());
    return 1;
  }
  return 0;
}
