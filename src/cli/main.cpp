// clarigos-cli: headless access to Clarigos. Global options come before the command:
//   clarigos-cli [--home DIR] [--debug] COMMAND [options]
// --help and --version answer at once, before any home folder is looked at; COMMAND --help shows that
// command's usage.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/CliCommand.h"
#include "db/DBError.h"
#include "db/VersionGuard.h"
#include "support/CmdSwitch.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"
#include "support/TerminalProgress.h"
#include "support/UserInteraction.h"

namespace {
QString Usage() {
  QString text = QStringLiteral(
      "Uso: clarigos-cli [--home CARPETA] [--debug] COMANDO [opciones]\n"
      "     clarigos-cli --help | --version\n"
      "Comandos (COMANDO --help muestra su uso):\n");
  for (const auto& [name, info] : CliCommands()) text += QStringLiteral("  ") + info.usage + u'\n';
  return text;
}

// The certificate's PDF needs the fonts of a GUI application (on the window-less offscreen platform, never a
// display): --certificate FILE and --certificates. Every other run stays a plain core application, with
// nothing of the window system loaded.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--certificate", 13) == 0) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      return std::make_unique<QGuiApplication>(argc, argv);
    }
  }
  return std::make_unique<QCoreApplication>(argc, argv);
}
}  // namespace

int main(int argc, char** argv) {
  const std::unique_ptr<QCoreApplication> application = MakeApplication(argc, argv);
  QCoreApplication& app = *application;
  SetIniBaseName(QStringLiteral("clarigos"));
  InstallUserInteraction(std::make_unique<TTerminalInteraction>());
  InstallTerminalProgress();
  InstallActivityRecorder();

  QStringList args = app.arguments().mid(1);
  QString home = qEnvironmentVariable("CLARIGOS_HOME");
  bool debug = false;
  while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
    const QString arg = args.takeFirst();
    if (arg == QLatin1String("--debug")) {
      debug = true;
    } else if (arg == QLatin1String("--help")) {
      CliOut(Usage());
      return kExitOk;
    } else if (arg == QLatin1String("--version")) {
      CliOut(QStringLiteral("clarigos-cli %1\n").arg(GetProgramVersion()));
      return kExitOk;
    } else if (arg == QLatin1String("--home") && !args.isEmpty()) {
      home = args.takeFirst();
    } else if (arg.startsWith(QLatin1String("--home="))) {
      home = arg.mid(7);
    } else {
      CliErr(QStringLiteral("Opción desconocida o incompleta: %1").arg(arg));
      return kExitUsage;
    }
  }
  if (!home.isEmpty()) {
    if (!QDir(home).exists()) {
      CliErr(QStringLiteral("La carpeta de inicio no existe: %1").arg(home));
      return kExitUsage;
    }
    SetHomeFolder(QDir(home).absolutePath());
  }
  SetCmdParameters(debug ? QStringList{QStringLiteral("debug")} : QStringList{});
  InitDebugLog();

  int code = kExitUsage;
  const auto command = args.isEmpty() ? CliCommands().end() : CliCommands().find(args.first());
  if (command != CliCommands().end() && args.mid(1).contains(QStringLiteral("--help"))) {
    CliOut(QStringLiteral("Uso: clarigos-cli [--home CARPETA] [--debug] ") + command->second.usage + u'\n');
    code = kExitOk;
  } else if (command == CliCommands().end()) {
    CliErr(args.isEmpty() ? QStringLiteral("Falta el comando.")
                          : QStringLiteral("Comando desconocido: %1").arg(args.first()));
    CliErr(Usage().trimmed());
  } else {
    try {
      code = command->second.run(args.mid(1));
    } catch (const TCliUsageError& e) {
      CliErr(e.Message());
      code = kExitUsage;
    } catch (const EDatabaseError& e) {
      CliErr(e.UserText());
      code = kExitFailure;
    }
  }
  FinalizeDebugLog();
  return code;
}
