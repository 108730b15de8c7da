#include "log/LineReader.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {
int IndexOf(const QStringList& fields, const QString& name) {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool Is(const QString& name, const char* expected) {
  return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

int Digit(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  return c.isDigit() ? c.digitValue() : -1;
}

int TwoDigits(QStringView text, int at) {
  const int a = Digit(text[at]);
  const int b = Digit(text[at + 1]);
  if (a < 0 || b < 0) return -1;
  return a * 10 + b;
}

// Blanks and control characters (NUL bytes of a file that is not text among them), as the automation
// systems' own trimming treats them.
bool IsBlank(QChar c) { return c.unicode() <= 0x20 || c.isSpace(); }

// Blanks around a field. Fixed-width fields are mostly padding, so runs of plain spaces are skipped
// four characters at a time.
QStringView Trim(QStringView text) {
  constexpr uint64_t kFourSpaces = 0x0020002000200020ULL;
  const QChar* begin = text.begin();
  const QChar* end = text.end();
  uint64_t four = 0;
  while (end - begin >= 4 && (std::memcpy(&four, end - 4, sizeof four), four == kFourSpaces)) end -= 4;
  while (end > begin && IsBlank(*(end - 1))) --end;
  while (begin < end && IsBlank(*begin)) ++begin;
  return QStringView(begin, end);
}

// Seconds written as plain digits with an optional fraction ("30", "12.5"), read by hand because the
// locale-aware conversion costs more than the rest of the line; anything else goes to it. Digits and
// scale are exact doubles, so the one division rounds like the general conversion.
bool ToSeconds(QStringView text, double& seconds) {
  constexpr int kExactDigits = 15;
  long long digits = 0;
  long long scale = 1;
  int count = 0;
  bool point = false;
  for (const QChar c : text) {
    if (c == u'.' && !point) {
      point = true;
      continue;
    }
    if (c < u'0' || c > u'9' || ++count > kExactDigits) {
      bool ok = false;
      seconds = text.toDouble(&ok);
      return ok;
    }
    digits = digits * 10 + (c.unicode() - u'0');
    if (point) scale *= 10;
  }
  if (count == 0) return false;
  seconds = double(digits) / double(scale);
  return true;
}

bool ToInteger(const QString& text, qlonglong& number) {
  bool ok = false;
  number = text.trimmed().toLongLong(&ok);
  return ok;
}
}  // namespace

int SegundosDeHora(QStringView text) {
  if (text.size() < 8) return -1;
  const QStringView hms = text.right(8);
  const int h = TwoDigits(hms, 0);
  const int n = TwoDigits(hms, 3);
  const int s = TwoDigits(hms, 6);
  if (h < 0 || n < 0 || s < 0 || h > 23 || n > 59 || s > 59) return -1;
  return h * 3600 + n * 60 + s;
}

TLineReader::TLineReader(const std::vector<TCampoArchivo>& layout, const QStringList& tableFields,
                         std::vector<TCondicion> conditions, QString key)
    : key_(std::move(key)), fieldCount_(int(tableFields.size())) {
  fecha_ = IndexOf(tableFields, QStringLiteral("Fecha"));
  fechaFin_ = IndexOf(tableFields, QStringLiteral("FechaFin"));
  durAire_ = IndexOf(tableFields, QStringLiteral("DurAire"));
  clave_ = IndexOf(tableFields, QStringLiteral("Clave"));
  for (const TCampoArchivo& entry : layout) {
    Role role = Role::Text;
    if (Is(entry.name, "FECHA") || Is(entry.name, "FECHAFIN")) {
      role = Role::Moment;
    } else if (Is(entry.name, "DURAIRE")) {
      role = Is(entry.type, "ftTime") || Is(entry.type, "ftDateTime") ? Role::DurationTime
                                                                      : Role::DurationSeconds;
    }
    slots_.push_back(Slot{entry.width, IndexOf(tableFields, entry.name), role});
  }
  static const char* const kOperators[] = {"=", "<>", ">", ">=", "<", "<="};
  for (TCondicion& c : conditions) {
    QString text = c.field + u' ' + QLatin1String(kOperators[int(c.op)]) + u' ' + c.value;
    checks_.push_back(Check{IndexOf(tableFields, c.field), c.op, std::move(c.value), std::move(text)});
  }
}

bool TLineReader::Leer(QStringView line, TDateTime day, std::vector<TCellValue>& values,
                       int* uncomparable) const {
  if (uncomparable) *uncomparable = -1;
  values.resize(size_t(fieldCount_));
  for (TCellValue& value : values) value.Clear();
  if (Trim(line).isEmpty()) return false;
  // Day counts of dates after 1899 are positive: the whole part is the day's midnight. (Going through
  // the calendar would consult the time zone for every line.)
  const double midnight = std::floor(day.value);
  qsizetype position = 0;
  for (const Slot& slot : slots_) {
    const qsizetype start = position;
    position += slot.width;
    if (slot.field < 0 || line.size() < position) continue;
    const QStringView text = Trim(line.sliced(start, slot.width));
    if (text.isEmpty()) continue;
    TCellValue& value = values[size_t(slot.field)];
    switch (slot.role) {
      case Role::Text:
        value.SetText(text);
        break;
      case Role::Moment: {
        // The log's rule gives midnight to a time that cannot be read; the mark keeps that midnight from
        // passing for a real one.
        const int seconds = SegundosDeHora(text);
        value.SetNumber(midnight + (seconds < 0 ? 0 : seconds) / kSecondsPerDay);
        value.invalid = seconds < 0;
        break;
      }
      case Role::DurationTime: {
        const int seconds = SegundosDeHora(text);
        if (seconds >= 0)
          value.SetNumber(seconds / kSecondsPerDay);
        else
          value.invalid = true;
        break;
      }
      case Role::DurationSeconds: {
        double seconds = 0;
        if (ToSeconds(text, seconds) && std::isfinite(seconds) && seconds >= 0)
          value.SetNumber(seconds / kSecondsPerDay);
        else
          value.invalid = true;
        break;
      }
    }
  }
  if (fecha_ >= 0 && fechaFin_ >= 0 && durAire_ >= 0) {
    const TCellValue& start = values[size_t(fecha_)];
    TCellValue& end = values[size_t(fechaFin_)];
    TCellValue& duration = values[size_t(durAire_)];
    // Only values that were read take part: an end or a duration made from a stand-in would look real.
    const auto isRead = [](const TCellValue& v) { return v.kind == TCellValue::Kind::Number && !v.invalid; };
    if (isRead(start) && end.IsNull() && !end.invalid && isRead(duration)) {
      end.SetNumber(start.number + duration.number);
    } else if (isRead(start) && isRead(end) && duration.IsNull() && !duration.invalid) {
      if (end.number >= start.number)
        duration.SetNumber(end.number - start.number);
      else
        duration.invalid = true;  // an end before its start
    }
  }
  return Passes(values, uncomparable);
}

QString TLineReader::FieldText(const std::vector<TCellValue>& values, int field) const {
  if (field < 0) return QString();
  const TCellValue& value = values[size_t(field)];
  switch (value.kind) {
    case TCellValue::Kind::Null:
      return QString();
    case TCellValue::Kind::Text:
      return value.text.toString();
    case TCellValue::Kind::Number:
      break;
  }
  if (field == durAire_) return FormatDateTime(QStringLiteral("hh:nn:ss"), TDateTime(value.number));
  return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), TDateTime(value.number));
}

bool TLineReader::Passes(const std::vector<TCellValue>& values, int* uncomparable) const {
  if (!key_.isEmpty() && FieldText(values, clave_) != key_) return false;
  for (int index = 0; index < int(checks_.size()); ++index) {
    const Check& check = checks_[size_t(index)];
    const QString text = FieldText(values, check.field);
    if (check.op == TOperadorCondicion::Igual) {
      if (text != check.value) return false;
      continue;
    }
    if (check.op == TOperadorCondicion::Distinto) {
      if (text == check.value) return false;
      continue;
    }
    // A text that is not a whole number cannot be ordered: the row is left out, and the caller told why.
    qlonglong left = 0;
    qlonglong right = 0;
    if (!ToInteger(text, left) || !ToInteger(check.value, right)) {
      if (uncomparable) *uncomparable = index;
      return false;
    }
    switch (check.op) {
      case TOperadorCondicion::Mayor:
        if (!(left > right)) return false;
        break;
      case TOperadorCondicion::MayorIgual:
        if (!(left >= right)) return false;
        break;
      case TOperadorCondicion::Menor:
        if (!(left < right)) return false;
        break;
      case TOperadorCondicion::MenorIgual:
        if (!(left <= right)) return false;
        break;
      default:
        break;
    }
  }
  return true;
}
