#pragma once
// Commands of clarigos-cli. Each command lives in its own file and registers itself with a static
// TCliCommandRegistration, so adding a command never touches main.cpp.
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <stdexcept>

// Exit codes: 0 done, 1 the work failed, 2 bad input (nothing was written).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Bad input: main prints the message as one line on stderr and exits with kExitUsage.
class TCliUsageError : public std::runtime_error {
 public:
  explicit TCliUsageError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// GNU-style options of one command: "--name value", "--name=value", flags; the rest are positionals.
class TCliArgs {
 public:
  // valueOptions take a value once; flagOptions none; repeatableOptions a value each time they are given.
  // Unknown options are a usage error.
  TCliArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions = {},
           const QStringList& repeatableOptions = {});
  bool Has(const QString& name) const { return values_.count(name) > 0 || repeated_.count(name) > 0; }
  QString Value(const QString& name, const QString& fallback = QString()) const;
  // Every value of a repeatable option, in the order given.
  QStringList Values(const QString& name) const;
  const QStringList& Positionals() const { return positionals_; }

 private:
  std::map<QString, QString> values_;
  std::map<QString, QStringList> repeated_;
  QStringList positionals_;
};

using TCliRun = std::function<int(const QStringList& args)>;

struct TCliCommandRegistration {
  TCliCommandRegistration(const QString& name, const QString& usage, TCliRun run);
};

struct TCliCommandInfo {
  QString usage;
  TCliRun run;
};
const std::map<QString, TCliCommandInfo>& CliCommands();

// Text written to stdout as UTF-8.
void CliOut(const QString& text);
// One line written to stderr as UTF-8.
void CliErr(const QString& line);
