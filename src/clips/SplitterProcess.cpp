/*
 * Builds splitter argument lists from templates and runs the splitter. The template is split
 * first, then the placeholders are filled inside each argument. RunSplitter hands the command to a
 * serving splitter when allowed, otherwise starts its own child. It then waits through
 * WaitForSplitter and records the outcome with SettleSplitterRun.
 */
#include "clips/SplitterProcess.h"

#include <QProcess>

#include "clips/SplitterChild.h"
#include "clips/SplitterServer.h"
#include "support/MainThread.h"

QStringList SplitTemplate(const QString& commandTemplate) {
  QStringList arguments;
  QString current;
  bool quoted = false;
  bool inArgument = false;
  for (QChar c : commandTemplate) {
    // A quote also marks an argument as begun, so "" yields an empty argument. Quotes in mid-word
    // join text, so a"b c"d yields "ab cd".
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

TSplitterRun RunSplitter(const QString& program, const QStringList& arguments,
                         const TSplitterLimits& limits) {
  // Only on a worker thread with keepRunning; when no served run is returned, the splitter is
  // started here as usual.
  if (limits.keepRunning && !IsMainThread())
    if (std::optional<TSplitterRun> served = RunOnServingSplitter(program, arguments, limits)) return *served;
  TSplitterRun run;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  // Input and output go to the null device; standard error is kept and becomes problem.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  PrepareSplitterChild(process);
  process.start();
  // A program that fails to start returns with started false and Qt's error text.
  if (!process.waitForStarted(-1)) {
    run.problem = process.errorString();
    return run;
  }
  run.started = true;
  run.pid = process.processId();
  const TSplitterWait end = WaitForSplitter(
      [&process] {
        // waitForFinished answers false for a process that has already ended, so the state check
        // stops the loop from spinning on it.
        return process.waitForFinished(kSplitterSliceMs) || process.state() == QProcess::NotRunning;
      },
      limits);
  SettleSplitterRun(end, process, limits, run);
  run.normalExit = process.exitStatus() == QProcess::NormalExit;
  run.exitCode = process.exitCode();
  // Standard error is kept even for a run that succeeded.
  run.problem = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  // A crash with no error output falls back to Qt's error text.
  if (!run.normalExit && run.problem.isEmpty()) run.problem = process.errorString();
  return run;
}
