/*
 * Reads one fixed-width log line into a row whose values follow the table's fields. It fills a
 * missing end or duration from the other two, then keeps the row only if it passes the key and the
 * conditions. The constructor turns each layout entry and each condition into a field index once.
 * Leer walks the slots by their running width. Passes compares the rows through FieldText, which
 * turns each value into the text the key and condition values are written in.
 */
#include "log/LectorLineas.h"

#include <cmath>
#include <utility>

namespace {
int IndexOf(const QStringList& fields, const QString& name) {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool Is(const QString& name, const char* expected) { return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0; }

// Callers must leave at + 1 inside the text; SegundosDeHora does so by taking exactly eight
// characters.
int TwoDigits(QStringView text, int at) {
  const QChar a = text[at];
  const QChar b = text[at + 1];
  if (!a.isDigit() || !b.isDigit()) return -1;
  return a.digitValue() * 10 + b.digitValue();
}

bool ToInteger(const QString& text, qlonglong& number) {
  bool ok = false;
  number = text.trimmed().toLongLong(&ok);
  return ok;
}
}  // namespace

// Only the last eight characters are read, as two digits at 0, 3 and 6; the separators are not
// checked. "  10:05:30" gives 10 * 3600 + 5 * 60 + 30 = 36330, while "25:00:00" gives -1.
int SegundosDeHora(QStringView text) {
  if (text.size() < 8) return -1;
  const QStringView hms = text.right(8);
  const int h = TwoDigits(hms, 0);
  const int n = TwoDigits(hms, 3);
  const int s = TwoDigits(hms, 6);
  if (h < 0 || n < 0 || s < 0 || h > 23 || n > 59 || s > 59) return -1;
  return h * 3600 + n * 60 + s;
}

TLectorLineas::TLectorLineas(const std::vector<TCampoArchivo>& layout, const QStringList& tableFields,
                             std::vector<TCondicion> conditions, QString key)
    : key_(std::move(key)), fieldCount_(int(tableFields.size())) {
  // Each index is -1 when the table lacks that field; the end and duration filling and the key
  // check then find nothing there.
  fecha_ = IndexOf(tableFields, QStringLiteral("Fecha"));
  fechaFin_ = IndexOf(tableFields, QStringLiteral("FechaFin"));
  durAire_ = IndexOf(tableFields, QStringLiteral("DurAire"));
  clave_ = IndexOf(tableFields, QStringLiteral("Clave"));
  for (const TCampoArchivo& entry : layout) {
    Role role = Role::Text;
    if (Is(entry.name, "FECHA") || Is(entry.name, "FECHAFIN")) {
      role = Role::Moment;
    } else if (Is(entry.name, "DURAIRE")) {
      // DurAire typed ftTime or ftDateTime is read as "hh:mm:ss"; any other type reads it as a
      // number of seconds.
      role = Is(entry.type, "ftTime") || Is(entry.type, "ftDateTime") ? Role::DurationTime : Role::DurationSeconds;
    }
    // A slot keeps its width even when its field is missing from the table, so the later slots'
    // offsets stay right.
    slots_.push_back(Slot{entry.width, IndexOf(tableFields, entry.name), role});
  }
  for (TCondicion& c : conditions) checks_.push_back(Check{IndexOf(tableFields, c.field), c.op, std::move(c.value)});
}

bool TLectorLineas::Leer(QStringView line, TDateTime day, std::vector<QVariant>& values) const {
  // Each call starts from one invalid value per table field; a blank line returns false with
  // nothing read.
  values.resize(size_t(fieldCount_));
  for (QVariant& value : values) value.clear();
  if (line.trimmed().isEmpty()) return false;
  // Day counts of dates after 1899 are positive: the whole part is the day's midnight. (Going through
  // the calendar would consult the time zone for every line.)
  const double midnight = std::floor(day.value);
  qsizetype position = 0;
  for (const Slot& slot : slots_) {
    const qsizetype start = position;
    position += slot.width;
    // Positions only grow, so once a slot runs past the line's end every later slot is skipped
    // too.
    if (slot.field < 0 || line.size() < position) continue;
    const QStringView text = line.sliced(start, slot.width).trimmed();
    if (text.isEmpty()) continue;
    QVariant& value = values[size_t(slot.field)];
    switch (slot.role) {
      case Role::Text:
        value = text.toString();
        break;
      case Role::Moment: {
        const int seconds = SegundosDeHora(text);
        // An unreadable time still gives the day's midnight; a day of 45000.7 gives midnight
        // 45000, plus the seconds over kSecondsPerDay.
        value = midnight + (seconds < 0 ? 0 : seconds) / kSecondsPerDay;
        break;
      }
      case Role::DurationTime: {
        const int seconds = SegundosDeHora(text);
        // Unlike a moment, an unreadable duration leaves the value invalid.
        if (seconds >= 0) value = seconds / kSecondsPerDay;
        break;
      }
      case Role::DurationSeconds: {
        bool ok = false;
        const double seconds = text.toDouble(&ok);
        if (ok) value = seconds / kSecondsPerDay;
        break;
      }
    }
  }
  // Both fills need all three fields in the table: with start 45000.5 and duration 0.01 the end
  // becomes 45000.51, and with start and end known the duration is their difference.
  if (fecha_ >= 0 && fechaFin_ >= 0 && durAire_ >= 0) {
    const QVariant& start = values[size_t(fecha_)];
    QVariant& end = values[size_t(fechaFin_)];
    QVariant& duration = values[size_t(durAire_)];
    if (start.isValid() && !end.isValid() && duration.isValid()) end = start.toDouble() + duration.toDouble();
    else if (start.isValid() && end.isValid() && !duration.isValid()) duration = end.toDouble() - start.toDouble();
  }
  return Passes(values);
}

QString TLectorLineas::FieldText(const std::vector<QVariant>& values, int field) const {
  if (field < 0) return QString();
  const QVariant& value = values[size_t(field)];
  if (!value.isValid()) return QString();
  // Text values are compared as read; DurAire is rendered as "hh:nn:ss" and other numbers as
  // "dd/mm/yyyy hh:nn:ss", which is how a condition on Fecha must write its value.
  if (value.typeId() == QMetaType::QString) return value.toString();
  if (field == durAire_) return FormatDateTime(QStringLiteral("hh:nn:ss"), TDateTime(value.toDouble()));
  return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), TDateTime(value.toDouble()));
}

bool TLectorLineas::Passes(const std::vector<QVariant>& values) const {
  // With a key set but no Clave field in the table, the text is empty and no row passes.
  if (!key_.isEmpty() && FieldText(values, clave_) != key_) return false;
  for (const Check& check : checks_) {
    const QString text = FieldText(values, check.field);
    if (check.op == TOperadorCondicion::Igual) {
      if (text != check.value) return false;
      continue;
    }
    if (check.op == TOperadorCondicion::Distinto) {
      if (text == check.value) return false;
      continue;
    }
    // A text that is not a whole number cannot be ordered: the row does not meet the condition.
    qlonglong left = 0;
    qlonglong right = 0;
    // Both sides are trimmed and read as 64-bit integers: "Tipo > 2" passes for "3" and fails for
    // "3.5".
    if (!ToInteger(text, left) || !ToInteger(check.value, right)) return false;
    switch (check.op) {
      case TOperadorCondicion::Mayor: if (!(left > right)) return false; break;
      case TOperadorCondicion::MayorIgual: if (!(left >= right)) return false; break;
      case TOperadorCondicion::Menor: if (!(left < right)) return false; break;
      case TOperadorCondicion::MenorIgual: if (!(left <= right)) return false; break;
      default: break;
    }
  }
  return true;
}
