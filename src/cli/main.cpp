// clarigos-cli: headless access to Clarigos. Global options come before the command:
//   clarigos-cli [--home DIR] [--debug] COMMAND [options]
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "cli/CliCommand.h"
#include "db/DBError.h"
#include "support/CmdSwitch.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"
#include "support/UserInteraction.h"

namespace {
void Err(const QString& line) {
  const QByteArray bytes = (line + u'\n').toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

QString Usage() {
  QString text = QStringLiteral("Uso: clarigos-cli [--home CARPETA] [--debug] COMANDO [opciones]\nComandos:\n");
  for (const auto& [name, info] : CliCommands()) text += QStringLiteral("  ") + info.usage + u'\n';
  return text;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SetIniBaseName(QStringLiteral("clarigos"));
  InstallUserInteraction(std::make_unique<TTerminalInteraction>());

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
    } else if (arg == QLatin1String("--home") && !args.isEmpty()) {
      home = args.takeFirst();
    } else if (arg.startsWith(QLatin1String("--home="))) {
      home = arg.mid(7);
    } else {
      Err(QStringLiteral("Opción desconocida o incompleta: %1").arg(arg));
      return kExitUsage;
    }
  }
  if (!home.isEmpty()) {
    if (!QDir(home).exists()) {
      Err(QStringLiteral("La carpeta de inicio no existe: %1").arg(home));
      return kExitUsage;
    }
    SetHomeFolder(QDir(home).absolutePath());
  }
  SetCmdParameters(debug ? QStringList{QStringLiteral("debug")} : QStringList{});
  InitDebugLog();

  int code = kExitUsage;
  const auto command = args.isEmpty() ? CliCommands().end() : CliCommands().find(args.first());
  if (command == CliCommands().end()) {
    Err(args.isEmpty() ? QStringLiteral("Falta el comando.") : QStringLiteral("Comando desconocido: %1").arg(args.first()));
    Err(Usage().trimmed());
  } else {
    try {
      code = command->second.run(args.mid(1));
    } catch (const TCliUsageError& e) {
      Err(e.Message());
      code = kExitUsage;
    } catch (const EDatabaseError& e) {
      Err(e.Describe());
      code = kExitFailure;
    }
  }
  FinalizeDebugLog();
  return code;
}
