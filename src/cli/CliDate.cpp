/*
 * Turns the date texts that commands take into QDate values. CliToday supplies the day that
 * relative forms count back from.
 */
#include "cli/CliDate.h"

#include <QRegularExpression>

#include "cli/CliCommand.h"

namespace {
QDate IsoDate(const QString& text) {
  static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  // The pattern rejects surrounding text, while fromString still returns an invalid date for days
  // that do not exist, such as 2023-02-30.
  return iso.match(text).hasMatch() ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
}
}  // namespace

QDate CliToday() {
  const QString fixed = qEnvironmentVariable("CLARIGOS_TODAY").trimmed();
  if (fixed.isEmpty()) return QDate::currentDate();
  const QDate today = IsoDate(fixed);
  if (!today.isValid())
    throw TCliUsageError(QStringLiteral("CLARIGOS_TODAY no es una fecha AAAA-MM-DD: %1").arg(fixed));
  return today;
}

QDate ParseCliDate(const QString& given, const QDate& today) {
  // Case and surrounding spaces are ignored, so " HOY " means today.
  const QString text = given.trimmed().toLower();
  if (text == u"hoy") return today;
  if (text == u"ayer") return today.addDays(-1);
  // A hundred years back is as far as any log goes; more digits are a typing error, not a date.
  static const QRegularExpression daysBack(QStringLiteral("^-(\\d{1,5})$"));
  if (const QRegularExpressionMatch m = daysBack.match(text); m.hasMatch()) {
    const int days = m.captured(1).toInt();
    // 36600 days is about a hundred years; "-40000" gives an invalid date.
    return days <= 36600 ? today.addDays(-days) : QDate();
  }
  return IsoDate(text);
}
