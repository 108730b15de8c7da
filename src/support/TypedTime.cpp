/*
 * Parses a typed time of day into a QTime. Text with ':' is split on it; a run of up to six digits
 * is split from the right by DigitGroups. Each group must be one or two digits, missing groups
 * count as zero, and hours above 23 or minutes or seconds above 59 are refused. Every refusal
 * returns an invalid QTime and sets reason to a Spanish explanation ending with the typing hint.
 */
#include "support/TypedTime.h"

#include <QStringList>

namespace {
const QString kHowToType =
    QStringLiteral("Escriba la hora como hhmmss o hh:mm:ss (por ejemplo 110000 o 11:00:00).");

// Digits without separators, read from the right: seconds and minutes take two digits each when there
// are more than two, the hour what is left.
QStringList DigitGroups(const QString& digits) {
  // Examples: "11" gives {"11"}, "1100" gives {"11","00"}, "93000" gives {"9","30","00"}.
  if (digits.size() <= 2) return {digits};
  if (digits.size() <= 4) return {digits.left(digits.size() - 2), digits.right(2)};
  return {digits.left(digits.size() - 4), digits.mid(digits.size() - 4, 2), digits.right(2)};
}

bool AllDigits(const QString& text) {
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return !text.isEmpty();
}
}  // namespace

QTime ParseTypedTime(const QString& text, QString* reason) {
  const QString typed = text.trimmed();
  auto refuse = [&](const QString& why) {
    if (reason) *reason = why;
    return QTime();
  };
  if (typed.isEmpty()) return refuse(QStringLiteral("No se escribió ninguna hora. ") + kHowToType);
  const bool separated = typed.contains(u':');
  // Seven or more digits cannot fit into hours, minutes and seconds.
  if (!separated && typed.size() > 6)
    return refuse(QStringLiteral("\"%1\" tiene demasiadas cifras para una hora. ").arg(typed) + kHowToType);
  // Splitting keeps empty parts, so "11::00" yields an empty group that AllDigits refuses; "11:00"
  // gives two groups, and seconds stay 0.
  const QStringList groups = separated ? typed.split(u':') : DigitGroups(typed);
  if (groups.size() > 3)
    return refuse(QStringLiteral("\"%1\" tiene demasiadas partes para una hora. ").arg(typed) + kHowToType);
  int parts[3] = {0, 0, 0};
  for (int i = 0; i < int(groups.size()); ++i) {
    if (!AllDigits(groups[i]) || groups[i].size() > 2)
      return refuse(QStringLiteral("\"%1\" no es una hora. ").arg(typed) + kHowToType);
    parts[i] = groups[i].toInt();
  }
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
    return refuse(QStringLiteral("La hora %1 no existe: las horas van de 0 a 23, los minutos y los segundos "
                                 "de 0 a 59.")
                      .arg(typed));
  // Cleared on success so a caller reusing reason sees no earlier refusal.
  if (reason) reason->clear();
  return QTime(parts[0], parts[1], parts[2]);
}
