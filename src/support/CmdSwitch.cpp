/*
 * Finds switches in an explicit parameter list or, when none was set, in the application's
 * arguments; each lookup works on a fresh copy taken under the mutex.
 */
#include "support/CmdSwitch.h"

#include <QCoreApplication>
#include <mutex>
#include <optional>

namespace {
std::mutex paramsMutex;
std::optional<QStringList> explicitParams;

bool MatchParameter(const QString& param, const QString& name, QString& value) {
  // A bare match leaves value as FindCmdSwitch cleared it. For name "debug" and parameter
  // "/Debug=1", "/" + name gives "/debug=", which matches ignoring case, so value is "1".
  if (param.compare(name, Qt::CaseInsensitive) == 0) return true;
  const QString withEquals = name + u'=';
  if (param.startsWith(withEquals, Qt::CaseInsensitive)) {
    value = param.mid(withEquals.size());
    return true;
  }
  return false;
}
}  // namespace

void SetCmdParameters(const QStringList& parameters) {
  std::lock_guard lock(paramsMutex);
  explicitParams = parameters;
}

QStringList CmdParameters() {
  {
    std::lock_guard lock(paramsMutex);
    if (explicitParams) return *explicitParams;
  }
  // Without a QCoreApplication instance the list is empty.
  QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
  if (!args.isEmpty()) args.removeFirst();
  return args;
}

bool FindCmdSwitch(const QString& name, QString& value) {
  value.clear();
  static const QString prefixes[] = {QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("\\")};
  for (const QString& param : CmdParameters()) {
    if (MatchParameter(param, name, value)) return true;
    for (const QString& prefix : prefixes)
      if (MatchParameter(param, prefix + name, value)) return true;
  }
  return false;
}

bool HasCmdSwitch(const QString& name) {
  QString ignored;
  return FindCmdSwitch(name, ignored);
}
