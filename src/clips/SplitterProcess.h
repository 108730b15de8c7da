#pragma once
// Runs the splitter as a child process with an argument list (never through a shell). The command
// template is split into arguments first and the placeholders are replaced inside each argument, so a
// path can never add or split arguments.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// Blanks separate arguments; double quotes group blanks into one argument and are dropped.
QStringList SplitTemplate(const QString& commandTemplate);

using TPlaceholders = QList<QPair<QString, QString>>;
// Splits the template, then replaces every occurrence of each placeholder (exact case) in each argument.
QStringList FillTemplate(const QString& commandTemplate, const TPlaceholders& values);

// The command as one line for the diagnostic log (arguments with blanks in double quotes).
QString CommandLineText(const QString& program, const QStringList& arguments);

// What may end a run early: the person's stop (cancel button, termination signal), asked every slice,
// and a time limit for a splitter that hangs (a stalled network share).
struct TSplitterLimits {
  std::function<bool()> stopRequested;  // optional
  int timeoutSeconds = 0;               // 0: no limit
  // On a worker thread, a splitter that can serve is kept running between calls and handed the next
  // command instead of being started again (see SplitterServer.h); it ends with the thread.
  bool keepRunning = false;
};

struct TSplitterRun {
  bool started = false;
  bool normalExit = false;
  int exitCode = -1;
  bool stopped = false;   // ended because a stop was asked
  bool timedOut = false;  // ended because the time limit passed
  qint64 pid = 0;         // the child's process id, which names its own scratch files
  QString problem;        // why it did not start or did not end normally, or its error output
  bool succeeded() const { return started && normalExit && exitCode == 0 && !stopped && !timedOut; }
};

// Starts the program and waits for its end in 10 ms slices while the user interface's events run (on
// the main thread; another thread just waits). A stop or the time limit ends the child (asked first,
// killed after a grace period) before returning. stopRequested is asked on the calling thread.
// On Linux the child is also killed when this process dies, so a killed batch leaves no splitter behind.
TSplitterRun RunSplitter(const QString& program, const QStringList& arguments,
                         const TSplitterLimits& limits = {});
