#include "clips/SplitterProcess.h"

#include <QProcess>

#include "support/UserInteraction.h"

QStringList SplitTemplate(const QString& commandTemplate) {
  QStringList arguments;
  QString current;
  bool quoted = false;
  bool inArgument = false;
  for (QChar c : commandTemplate) {
    if (c == u'"') {
      quoted = !quoted;
      inArgument = true;
    } else if (c.isSpace() && !quoted) {
      if (inArgument) arguments << current;
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments << current;
  return arguments;
}

QStringList FillTemplate(const QString& commandTemplate, const TPlaceholders& values) {
  QStringList arguments = SplitTemplate(commandTemplate);
  for (QString& argument : arguments)
    for (const auto& [placeholder, value] : values) argument.replace(placeholder, value, Qt::CaseSensitive);
  return arguments;
}

QString CommandLineText(const QString& program, const QStringList& arguments) {
  QString text = program;
  for (const QString& argument : arguments)
    text += u' ' + (argument.contains(u' ') || argument.isEmpty() ? u'"' + argument + u'"' : argument);
  return text;
}

TSplitterRun RunSplitter(const QString& program, const QStringList& arguments) {
  TSplitterRun run;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(-1)) {
    run.problem = process.errorString();
    return run;
  }
  run.started = true;
  while (!process.waitForFinished(10) && process.state() != QProcess::NotRunning) Ui().ProcessEvents();
  run.normalExit = process.exitStatus() == QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.problem = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  if (!run.normalExit && run.problem.isEmpty()) run.problem = process.errorString();
  return run;
}
