#pragma once
// Runs the splitter as a child process with an argument list (never through a shell). The command
// template is split into arguments first and the placeholders are replaced inside each argument, so a
// path can never add or split arguments.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Blanks separate arguments; double quotes group blanks into one argument and are dropped.
QStringList SplitTemplate(const QString& commandTemplate);

using TPlaceholders = QList<QPair<QString, QString>>;
// Splits the template, then replaces every occurrence of each placeholder (exact case) in each argument.
QStringList FillTemplate(const QString& commandTemplate, const TPlaceholders& values);

// The command as one line for the diagnostic log (arguments with blanks in double quotes).
QString CommandLineText(const QString& program, const QStringList& arguments);

struct TSplitterRun {
  bool started = false;
  bool normalExit = false;
  int exitCode = -1;
  QString problem;  // why it did not start or did not end normally, or its error output
  bool succeeded() const { return started && normalExit && exitCode == 0; }
};

// Starts the program and waits for its end in 10 ms slices while the user interface's events run.
TSplitterRun RunSplitter(const QString& program, const QStringList& arguments);
