#include "clips/SplitterProcess.h"

#include <QDeadlineTimer>
#include <QProcess>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#endif

#include "support/MainThread.h"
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

namespace {
constexpr int kSliceMs = 10;
constexpr int kGraceMs = 2000;

// Asks the child to end, then kills it when it does not within the grace period.
void EndChild(QProcess& process) {
  process.terminate();
  if (!process.waitForFinished(kGraceMs)) {
    process.kill();
    process.waitForFinished(-1);
  }
}
}  // namespace

TSplitterRun RunSplitter(const QString& program, const QStringList& arguments,
                         const TSplitterLimits& limits) {
  TSplitterRun run;
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
  const pid_t parent = ::getpid();
  process.setChildProcessModifier([parent] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);  // the parent died before the request took hold
  });
#endif
  process.start();
  if (!process.waitForStarted(-1)) {
    run.problem = process.errorString();
    return run;
  }
  run.started = true;
  run.pid = process.processId();
  QDeadlineTimer deadline = limits.timeoutSeconds > 0 ? QDeadlineTimer(limits.timeoutSeconds * 1000LL)
                                                      : QDeadlineTimer(QDeadlineTimer::Forever);
  const bool mainThread = IsMainThread();
  while (!process.waitForFinished(kSliceMs) && process.state() != QProcess::NotRunning) {
    if (mainThread) Interaction().ProcessEvents();
    if (limits.stopRequested && limits.stopRequested()) {
      run.stopped = true;
      break;
    }
    if (deadline.hasExpired()) {
      run.timedOut = true;
      break;
    }
  }
  if (run.stopped || run.timedOut) EndChild(process);
  // A terminal's Ctrl-C reaches the child too: its end is then the stop, not a failure of the cut.
  if (!run.timedOut && limits.stopRequested && limits.stopRequested()) run.stopped = true;
  run.normalExit = process.exitStatus() == QProcess::NormalExit;
  run.exitCode = process.exitCode();
  run.problem = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  if (!run.normalExit && run.problem.isEmpty()) run.problem = process.errorString();
  return run;
}
