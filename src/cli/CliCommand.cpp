/*
 * Keeps the table of CLI commands and parses each command's options. Every TCliCommandRegistration
 * writes its name, usage and run function into one map, and CliCommands exposes that map ordered
 * by name. TCliArgs walks the arguments once and splits them into single values, repeated values
 * and positionals. Any malformed option raises TCliUsageError.
 */
#include "cli/CliCommand.h"

#include <cstdio>

namespace {
std::map<QString, TCliCommandInfo>& Registry() {
  // A function-local static is built on first use, so registrations made during other files'
  // static initialisation always find it ready.
  static std::map<QString, TCliCommandInfo> commands;
  return commands;
}
}  // namespace

TCliCommandRegistration::TCliCommandRegistration(const QString& name, const QString& usage, TCliRun run) {
  // Registering a name twice keeps the later entry.
  Registry()[name] = {usage, std::move(run)};
}

const std::map<QString, TCliCommandInfo>& CliCommands() { return Registry(); }

namespace {
void WriteUtf8(const QString& text, FILE* stream) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
  // Flushing after each write keeps stdout and stderr output in the order it was written.
  std::fflush(stream);
}
}  // namespace

void CliOut(const QString& text) { WriteUtf8(text, stdout); }
void CliErr(const QString& line) { WriteUtf8(line + u'\n', stderr); }

TCliArgs::TCliArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions,
                   const QStringList& repeatableOptions) {
  bool onlyPositionals = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // A single dash is not an option, so "-3" is a positional.
    if (onlyPositionals || !arg.startsWith(QLatin1String("--"))) {
      positionals_ << arg;
      continue;
    }
    if (arg == QLatin1String("--")) {
      onlyPositionals = true;
      continue;
    }
    QString name = arg.mid(2);
    QString value;
    // The split happens at the first '=' only: "--key=a=b" gives name "key" and value "a=b".
    const qsizetype eq = name.indexOf(u'=');
    const bool inlineValue = eq >= 0;
    if (inlineValue) {
      value = name.mid(eq + 1);
      name.truncate(eq);
    }
    if (flagOptions.contains(name)) {
      if (inlineValue) throw TCliUsageError(QStringLiteral("La opción --%1 no lleva valor.").arg(name));
    } else if (valueOptions.contains(name) || repeatableOptions.contains(name)) {
      if (!inlineValue) {
        if (i + 1 >= args.size())
          throw TCliUsageError(QStringLiteral("Falta el valor de la opción --%1.").arg(name));
        // The next argument is taken as the value even when it starts with "--".
        value = args[++i];
      }
    } else {
      throw TCliUsageError(QStringLiteral("Opción desconocida: --%1").arg(name));
    }
    if (repeatableOptions.contains(name)) {
      repeated_[name] << value;
      continue;
    }
    // A once-only option given twice is an error rather than a silent override.
    if (values_.count(name))
      throw TCliUsageError(QStringLiteral("La opción --%1 aparece más de una vez.").arg(name));
    values_[name] = value;
  }
}

QStringList TCliArgs::Values(const QString& name) const {
  const auto it = repeated_.find(name);
  return it == repeated_.end() ? QStringList() : it->second;
}

QString TCliArgs::Value(const QString& name, const QString& fallback) const {
  const auto it = values_.find(name);
  return it == values_.end() ? fallback : it->second;
}
