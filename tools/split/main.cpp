// clarigos-split: the program's splitter. Joins two recordings or cuts a stretch out of one. Exit code 0
// on success; 1 when the work failed, 2 for a bad command line (including an output that is one of the
// inputs); the reason goes to stderr and no partial output is left behind, also when SIGINT, SIGTERM or
// SIGHUP ends the run. With -serve alone it takes one command after another (see Serve.h). --help and
// --version alone print the usage or the version on stdout.
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>
#include <vector>

#include "Interruption.h"
#include "Join.h"
#include "Messages.h"
#include "SameFile.h"
#include "Serve.h"
#include "SplitCommand.h"
#include "StreamCopy.h"

namespace {
constexpr const char* kHelp =
    "Une dos grabaciones (PRIMERO seguida de ÚLTIMO) o corta un tramo de una. Copia las tramas de audio\n"
    "tal como están, salvo donde hay que codificarlas de nuevo: las pocas que rodean la unión de dos\n"
    "grabaciones AAC-LC, para que no se oiga el paso de una a otra, y todo el audio HE-AAC, que sale como\n"
    "AAC-LC (lo dice una línea \"clarigos-split: nota: \"). Una unión que sólo se pudo hacer copiando\n"
    "las tramas lo avisa con una línea \"clarigos-split: aviso: \".\n"
    "Termina con 0 al completar el trabajo, 1 cuando el trabajo falla y 2 ante una línea de órdenes\n"
    "incorrecta; el motivo va a la salida de errores. Con -serve atiende una orden tras otra por la\n"
    "entrada estándar. Más en: man clarigos-split\n";

int Refuse(const std::string& reason, bool showUsage) {
  std::string text = "clarigos-split: " + reason;
  if (showUsage) {
    text += '\n';
    text += SplitUsage();
    while (!text.empty() && text.back() == '\n') text.pop_back();
  }
  Report(text);
  return 2;
}

int RunCommand(const std::vector<std::string>& args) {
  std::string error;
  const auto command = ParseSplitCommand(args, error);
  if (!command) return Refuse(error, true);
  std::vector<std::string> inputs{command->source};
  if (command->kind == SplitCommand::Kind::Join) inputs.push_back(command->last);
  for (const std::string& input : inputs)
    if (SameFile(command->out, input))
      return Refuse("la salida \"" + command->out + "\" es el mismo archivo que la entrada \"" + input +
                        "\"; una grabación nunca se sobrescribe",
                    false);

  const Status status =
      command->kind == SplitCommand::Kind::Join ? JoinRecordings(*command) : CutRecording(*command);
  if (!status.ok()) {
    Report("clarigos-split: " + status.message());
    return 1;
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  InstallInterruptionHandlers();
  RouteLibraryMessages();
#ifdef __GLIBC__
  // The container indexes grow by reallocation; kept in their own mappings they grow in place instead of
  // being copied, which keeps a two-hour join's peak memory low.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("clarigos-split %s\n", CLARIGOS_VERSION);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--help") {
    std::printf("%s     clarigos-split -serve\n     clarigos-split --help | --version\n\n%s", SplitUsage(),
                kHelp);
    return 0;
  }
  if (args.size() == 1 && args[0] == kServeSwitch) return Serve(RunCommand);
  return RunCommand(args);
}
