/*
 * Formats exceptions for the log as type and message, and strips the leading error kind from texts
 * meant for people.
 */
#include "updates/ExceptionText.h"

#include <QRegularExpression>

#include "support/ApplicationErrors.h"

QString ExceptionText(const std::exception& e) {
  return ExceptionTypeName(e) + QStringLiteral(": ") + QString::fromUtf8(e.what());
}

QString ErrorSentence(const QString& error) {
  // A text with no leading "E...:" kind comes back unchanged.
  static const QRegularExpression kind(QStringLiteral("^E[A-Za-z0-9]+:\\s*"));
  return QString(error).remove(kind);
}
