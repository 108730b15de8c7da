/*
 * Writes a desktop-entry launcher for a program into the user's desktop folder. Each value is
 * escaped so the launcher runs exactly the given file from its own folder, and an existing
 * launcher is never replaced.
 */
#include "support/DesktopShortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// Escapes a value of a desktop entry: first the Exec quoting rules, then the general string escapes.
QString QuotedExecArgument(const QString& path) {
  // Backslash-escapes the four characters the Exec rules reserve inside quotes and wraps the
  // result in quotes. It then doubles % so no field code is read, and doubles every backslash for
  // the file's string escapes. For example, a$b becomes a\$b, then "a\$b", then "a\\$b".
  QString quoted;
  for (const QChar c : path) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  quoted = u'"' + quoted + u'"';
  quoted.replace(u'%', QStringLiteral("%%"));
  return quoted.replace(u'\\', QStringLiteral("\\\\"));
}

QString EscapedValue(const QString& value) {
  QString out = value;
  out.replace(u'\\', QStringLiteral("\\\\"));
  out.replace(u'\n', QStringLiteral("\\n"));
  return out;
}
}  // namespace

QString GetDesktopFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

bool CreateDesktopShortcut(const QString& fileName) {
  const QFileInfo target(fileName);
  const QString shortcut = GetDesktopFolder() + target.fileName() + QStringLiteral(".desktop");
  // exists follows links, so a dangling link answers false; isSymLink catches that case too, so
  // nothing is ever written through a link.
  if (QFileInfo::exists(shortcut) || QFileInfo(shortcut).isSymLink()) return false;
  QDir().mkpath(GetDesktopFolder());
  QFile file(shortcut);
  // NewOnly also fails if the file appeared after the check above.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") +
                       EscapedValue(target.completeBaseName()) + QStringLiteral("\nExec=") +
                       QuotedExecArgument(target.absoluteFilePath()) + QStringLiteral("\nPath=") +
                       EscapedValue(target.absolutePath()) + QStringLiteral("\nTerminal=false\n");
  const QByteArray bytes = text.toUtf8();
  const bool ok = file.write(bytes) == bytes.size() && file.flush();
  file.close();
  if (!ok) {
    // The partial launcher is removed so that the next call is not refused as if a launcher
    // existed.
    file.remove();
    return false;
  }
  // Desktops only start launchers that are marked executable.
  file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
  return true;
}
