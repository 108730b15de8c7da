/*
 * Implements the typed in-memory table. TField converts values to each type's stored form and
 * reads them back, and TRowStore keeps one TMemColumn per field plus a single record buffer.
 * Values enter either through Append or Edit, SetValue and Post, which convert strictly and raise
 * EDatabaseError, or through the bulk AppendRecord forms, which store a value that does not fit as
 * null and mark its cell invalid. Dates and times are held as day counts, parsed by hand from
 * several text forms. Changes to the rows or to the current row go to the virtual On* hooks, or,
 * while controls are disabled, into one pending reset raised by EnableControls.
 */
#include "db/RowStore.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "db/DBError.h"

namespace {
// Builds the message that every failed conversion raises, naming the value, the field and the
// field's type.
QString TypeError(const QVariant& value, const TField& field) {
  return QStringLiteral("'%1' no es un valor válido para el campo %2 (%3)")
      .arg(value.toString(), field.FieldName(), NombreTipoCampo(field.DataType()));
}

// Reads `count` digits at pos (advancing it); false when they are not all digits.
bool Digits(QStringView t, qsizetype& pos, int count, int& value) {
  // The length is checked first, so a short text fails instead of being read past its end. On
  // failure pos is not moved, but value may hold the digits read so far.
  if (pos + count > t.size()) return false;
  value = 0;
  for (int i = 0; i < count; ++i) {
    const QChar c = t[pos + i];
    if (!c.isDigit()) return false;
    value = value * 10 + c.digitValue();
  }
  pos += count;
  return true;
}

// "HH:mm[:ss[.fff]]" from pos to the end, as seconds; hours may pass 24 (MySQL TIME values do).
bool ParseClock(QStringView t, qsizetype pos, double& seconds) {
  // colon <= pos rejects both a text with no colon (-1) and an empty hour part. Hours take every
  // digit up to the first colon, so "123:45" gives 123 hours.
  qsizetype colon = t.indexOf(u':', pos);
  if (colon <= pos) return false;
  int hours = 0, minutes = 0, secs = 0;
  qsizetype p = pos;
  // The hours are read before ++p runs, because || evaluates left to right, so ++p skips exactly
  // the colon before the minutes.
  if (!Digits(t, p, static_cast<int>(colon - pos), hours) || !Digits(t, ++p, 2, minutes)) return false;
  double fraction = 0;
  if (p < t.size()) {
    // After the minutes only ":ss" may follow; any other character makes the whole text fail.
    if (t[p] != u':' || !Digits(t, ++p, 2, secs)) return false;
    if (p < t.size()) {
      bool ok = false;
      if (t[p] != u'.') return false;
      // The fraction is read from the text including its dot, so "12:30:15.5" gives 43200 + 1800 +
      // 15 + 0.5 = 45015.5 seconds.
      fraction = t.mid(p).toDouble(&ok);
      if (!ok) return false;
    }
  }
  seconds = hours * 3600.0 + minutes * 60.0 + secs + fraction;
  return true;
}

// Day count of a text in one of the forms the program writes or the drivers return:
// "yyyy-MM-dd[ HH:mm:ss[.zzz]]", "dd/MM/yyyy[ HH:mm:ss]", "[-]H:mm[:ss]" or a plain number.
// Parsed by hand: a bulk load meets this once per cell.
bool ParseDayCount(const QString& text, double& days) {
  const QStringView t = QStringView(text).trimmed();
  int y = 0, m = 0, d = 0;
  qsizetype p = 0;
  bool dated = false;
  // Only the separator positions choose the form. Digits checks the digits, and an impossible day,
  // such as 31 in a 30-day month, fails at the QDate check.
  if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
    dated = Digits(t, p, 4, y) && Digits(t, ++p, 2, m) && Digits(t, ++p, 2, d);
  } else if (t.size() >= 10 && t[2] == u'/' && t[5] == u'/') {
    dated = Digits(t, p, 2, d) && Digits(t, ++p, 2, m) && Digits(t, ++p, 4, y);
  }
  if (dated) {
    const QDate date(y, m, d);
    if (!date.isValid()) return false;
    double seconds = 0;
    // After the date there may be nothing, or a space or 'T' followed by a valid clock; anything
    // else fails. A clock of 12:00 adds 43200 seconds as a fraction of a day.
    if (p < t.size() && !((t[p] == u' ' || t[p] == u'T') && ParseClock(t, p + 1, seconds))) return false;
    days = TDateTime::FromDate(y, m, d).value + seconds / kSecondsPerDay;
    return true;
  }
  const bool negative = t.startsWith(u'-');
  double seconds = 0;
  if (t.contains(u':')) {
    if (!ParseClock(t, negative ? 1 : 0, seconds)) return false;
    days = (negative ? -seconds : seconds) / kSecondsPerDay;
    return true;
  }
  bool ok = false;
  days = t.toDouble(&ok);
  return ok;
}

// A QTime gives only the fraction of a day, taken from its milliseconds since midnight. Numbers
// and other variants are taken as day counts unchanged.
bool ToDayCount(const QVariant& value, double& days) {
  switch (value.metaType().id()) {
    case QMetaType::QDateTime:
      days = TDateTime::FromQDateTime(value.toDateTime()).value;
      return true;
    case QMetaType::QDate:
      days = TDateTime::FromDate(value.toDate().year(), value.toDate().month(), value.toDate().day()).value;
      return true;
    case QMetaType::QTime:
      days = value.toTime().msecsSinceStartOfDay() / (kSecondsPerDay * 1000.0);
      return true;
    case QMetaType::QString:
      return ParseDayCount(value.toString(), days);
    default: {
      bool ok = false;
      days = value.toDouble(&ok);
      return ok;
    }
  }
}

// The stored form of a value for a bulk append: a value that does not fit its field becomes null.
QVariant StoredOrNull(const TField& field, QVariant value) {
  // Null and invalid both become the invalid QVariant that the columns treat as null.
  if (!value.isValid() || value.isNull()) return QVariant();  // a driver's typed null too
  // A value already in stored form skips Convert.
  if (field.IsStoredForm(value)) return value;
  try {
    return field.Convert(value);
  } catch (const EDatabaseError&) {
    return QVariant();
  }
}
}  // namespace

// The text is copied into its own QString here, so the variant does not depend on the caller's
// buffer.
QVariant TCellValue::ToVariant() const {
  switch (kind) {
    case Kind::Number:
      return QVariant(number);
    case Kind::Text:
      return QVariant(text.toString());
    case Kind::Null:
      break;
  }
  return QVariant();
}

// ---- TField

bool TField::IsNull() const { return !table_->ActiveValue(index_).isValid(); }

QVariant TField::Value() const { return table_->ActiveValue(index_); }

QString TField::AsString() const { return TextOf(table_->ActiveValue(index_)); }

// Float and date fields are rounded to the nearest integer, away from zero on halves: 2.5 gives 3
// and -2.5 gives -3.
qlonglong TField::AsLargeInt() const {
  const QVariant& v = table_->ActiveValue(index_);
  if (IsFloatFieldType(type_) || IsDateTimeFieldType(type_))
    return static_cast<qlonglong>(std::llround(v.toDouble()));
  return v.toLongLong();
}

double TField::AsFloat() const { return table_->ActiveValue(index_).toDouble(); }

// A text is true only for "true" in any case, or "1"; any other text is false.
bool TField::AsBoolean() const {
  const QVariant& v = table_->ActiveValue(index_);
  if (v.metaType().id() == QMetaType::QString)
    return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           v.toString() == QLatin1String("1");
  return v.toBool();
}

// Convert may raise before anything is written, and SetActiveValue raises when the table is
// neither inserting nor editing.
void TField::SetValue(const QVariant& value) { table_->SetActiveValue(index_, Convert(value)); }

QVariant TField::Convert(const QVariant& value) const {
  if (!value.isValid() || value.isNull()) return QVariant();
  bool ok = true;
  if (IsIntegerFieldType(type_)) {
    // Doubles are rounded, not truncated (2.6 gives 3). Texts are trimmed, so " 42 " gives 42,
    // while "4.2" fails.
    if (value.metaType().id() == QMetaType::Double)
      return QVariant(static_cast<qlonglong>(std::llround(value.toDouble())));
    const qlonglong n = value.metaType().id() == QMetaType::QString
                            ? value.toString().trimmed().toLongLong(&ok)
                            : value.toLongLong(&ok);
    if (!ok) throw EDatabaseError(TypeError(value, *this));
    return QVariant(n);
  }
  if (IsFloatFieldType(type_)) {
    const double d = value.metaType().id() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                 : value.toDouble(&ok);
    if (!ok) throw EDatabaseError(TypeError(value, *this));
    return QVariant(d);
  }
  if (IsDateTimeFieldType(type_)) {
    double days = 0;
    if (!ToDayCount(value, days)) throw EDatabaseError(TypeError(value, *this));
    // A date keeps the whole day (1.75 gives 1), and a time keeps only the fraction (3.25 gives
    // 0.25).
    if (type_ == TFieldType::ftDate) days = std::floor(days);
    // A negative time (an end before its start) is no time of day: wrapped, -20 s would read 23:59:40.
    if (type_ == TFieldType::ftTime && days < 0) throw EDatabaseError(TypeError(value, *this));
    if (type_ == TFieldType::ftTime) days -= std::floor(days);
    return QVariant(days);
  }
  if (type_ == TFieldType::ftBoolean) {
    if (value.metaType().id() == QMetaType::QString) {
      const QString t = value.toString().trimmed();
      if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        return QVariant(true);
      if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return QVariant(false);
      throw EDatabaseError(TypeError(value, *this));
    }
    return QVariant(value.toBool());
  }
  if (IsBinaryFieldType(type_)) return QVariant(value.toByteArray());
  // A QDateTime going into a text field gets a fixed format. Sized text is cut: a limit of 3 turns
  // "abcdef" into "abc".
  QString text = value.metaType().id() == QMetaType::QDateTime
                     ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                     : value.toString();
  if (TextLimit() > 0 && text.size() > TextLimit()) text.truncate(TextLimit());
  return QVariant(text);
}

bool TField::IsStoredNumber(double value) const {
  if (IsFloatFieldType(type_) || type_ == TFieldType::ftDateTime || type_ == TFieldType::ftTimeStamp)
    return true;
  // Mirrors what Convert produces: a date must be a whole number and a time must lie in [0, 1).
  // Integer fields return false because their stored form is qlonglong, not double.
  if (type_ == TFieldType::ftDate) return value == std::floor(value);
  if (type_ == TFieldType::ftTime) return value - std::floor(value) == value;
  return false;
}

bool TField::IsStoredForm(const QVariant& value) const {
  const int id = value.metaType().id();
  // True only when Convert would hand the value back unchanged; a null QString is never in stored
  // form.
  if (IsIntegerFieldType(type_)) return id == QMetaType::LongLong;
  if (IsFloatFieldType(type_) || IsDateTimeFieldType(type_))
    return id == QMetaType::Double && IsStoredNumber(value.toDouble());
  if (type_ == TFieldType::ftBoolean) return id == QMetaType::Bool;
  if (IsBinaryFieldType(type_)) return id == QMetaType::QByteArray;
  if (id != QMetaType::QString || value.isNull()) return false;
  return TextLimit() <= 0 || value.toString().size() <= TextLimit();
}

int TField::TextLimit() const {
  const bool sized = type_ == TFieldType::ftString || type_ == TFieldType::ftWideString ||
                     type_ == TFieldType::ftFixedChar || type_ == TFieldType::ftFixedWideChar;
  // A size of 0 or below means the text is unlimited.
  return sized && size_ > 0 ? size_ : 0;
}

QString TField::TextOf(const QVariant& stored) const {
  if (!stored.isValid()) return QString();
  switch (type_) {
    case TFieldType::ftDate:
      return FormatDateTime(QStringLiteral("dd/mm/yyyy"), TDateTime(stored.toDouble()));
    case TFieldType::ftTime:
      return FormatDateTime(QStringLiteral("hh:nn:ss"), TDateTime(stored.toDouble()));
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
      return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), TDateTime(stored.toDouble()));
    case TFieldType::ftBoolean:
      // These words are the ones AsBoolean reads back, since it compares "true" ignoring case.
      return stored.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      break;
  }
  // Fifteen significant digits print 0.1 as "0.1" and not as a long binary expansion.
  if (IsFloatFieldType(type_)) return QString::number(stored.toDouble(), 'g', 15);
  return stored.toString();
}

// ---- TRowStore

TRowStore::TRowStore() = default;
TRowStore::~TRowStore() = default;

TField& TRowStore::AddField(const QString& name, TFieldType type, int size) {
  // The fields are fixed while the table is open, because Open builds one column per field, and
  // each field's index is its position.
  if (Active())
    throw EDatabaseError(QStringLiteral("No se pueden agregar campos a una tabla abierta (%1)").arg(name));
  // Built with new because TField's constructor is private to its friend TRowStore, which
  // std::make_unique could not reach.
  fields_.push_back(std::unique_ptr<TField>(new TField(this, name, type, size, FieldCount())));
  return *fields_.back();
}

void TRowStore::ClearFields() {
  if (Active()) throw EDatabaseError(QStringLiteral("No se pueden quitar los campos de una tabla abierta"));
  fields_.clear();
  // The reset is announced even though the table is closed.
  AnnounceReset();
}

TField* TRowStore::FindField(const QString& name) const {
  for (const auto& field : fields_)
    if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) return field.get();
  return nullptr;
}

TField& TRowStore::FieldByName(const QString& name) const {
  TField* field = FindField(name);
  if (!field) throw EDatabaseError(QStringLiteral("No se encontró el campo %1").arg(name));
  return *field;
}

// Opening rejects unstorable types and names that repeat ignoring case ("Id" and "ID" clash). It
// then builds empty columns, enters browse state and leaves no current row.
void TRowStore::Open() {
  if (Active()) return;
  QSet<QString> names;
  for (const auto& field : fields_) {
    if (!IsStorableFieldType(field->DataType()))
      throw EDatabaseError(QStringLiteral("El campo %1 es de un tipo que la tabla en memoria no admite (%2)")
                               .arg(field->FieldName(), NombreTipoCampo(field->DataType())));
    const QString key = field->FieldName().toUpper();
    if (names.contains(key))
      throw EDatabaseError(QStringLiteral("Campo duplicado: %1").arg(field->FieldName()));
    names.insert(key);
  }
  columns_.clear();
  for (const auto& field : fields_) columns_.emplace_back(field->DataType());
  rowCount_ = 0;
  state_ = TDataSetState::dsBrowse;
  SetCurrent(-1);
  AnnounceReset();
}

// Closing drops the rows and any pending buffer but keeps the fields, so the table can be opened
// again.
void TRowStore::Close() {
  if (!Active()) return;
  columns_.clear();
  rowCount_ = 0;
  buffer_.clear();
  state_ = TDataSetState::dsInactive;
  SetCurrent(-1);
  AnnounceReset();
}

// A pending insert or edit is dropped, not posted.
void TRowStore::EmptyTable() {
  RequireActive("vaciar");
  ClearRows();
  buffer_.clear();
  state_ = TDataSetState::dsBrowse;
  SetCurrent(-1);
  AnnounceReset();
}

void TRowStore::ClearRows() {
  for (TMemColumn& column : columns_) column.Clear();
  rowCount_ = 0;
}

void TRowStore::RequireActive(const char* action) const {
  if (!Active())
    throw EDatabaseError(
        QStringLiteral("No se puede %1: la tabla en memoria está cerrada").arg(QLatin1String(action)));
}

void TRowStore::RequireRecordSize(size_t size) const {
  if (size != fields_.size())
    throw EDatabaseError(
        QStringLiteral("Registro de %1 valores para una tabla de %2 campos").arg(size).arg(fields_.size()));
}

void TRowStore::Append() {
  RequireActive("agregar un registro");
  // Posting first keeps a single record buffer. The new record stays out of the columns, and is
  // not counted, until Post.
  if (state_ != TDataSetState::dsBrowse) Post();
  buffer_.assign(fields_.size(), QVariant());
  state_ = TDataSetState::dsInsert;
}

void TRowStore::AppendRecord(std::vector<QVariant> values) {
  RequireActive("agregar un registro");
  RequireRecordSize(values.size());
  if (state_ != TDataSetState::dsBrowse) Post();
  // given is computed before the value is moved. A non-null value that could not be stored is
  // marked invalid, while a null input stays null and unmarked. rowCount_ is not yet raised, so it
  // is the new row's index.
  for (size_t i = 0; i < values.size(); ++i) {
    const bool given = values[i].isValid() && !values[i].isNull();
    const QVariant stored = StoredOrNull(*fields_[i], std::move(values[i]));
    columns_[i].Append(stored);
    if (given && !stored.isValid()) columns_[i].MarkInvalid(rowCount_);
  }
  RowAppended();
}

void TRowStore::AppendRecord(std::span<const TCellValue> values) {
  RequireActive("agregar un registro");
  RequireRecordSize(values.size());
  if (state_ != TDataSetState::dsBrowse) Post();
  for (size_t i = 0; i < values.size(); ++i) {
    const TCellValue& value = values[i];
    TMemColumn& column = columns_[i];
    if (value.kind == TCellValue::Kind::Null) {
      column.AppendNull();
    } else if (value.kind == TCellValue::Kind::Text && column.IsText()) {
      const int limit = fields_[i]->TextLimit();
      column.AppendText(limit > 0 ? value.text.left(limit) : value.text);
    } else if (value.kind == TCellValue::Kind::Number && fields_[i]->IsStoredNumber(value.number)) {
      column.AppendReal(value.number);
    } else {
      const QVariant stored = StoredOrNull(*fields_[i], value.ToVariant());
      column.Append(stored);
      // Only non-null values reach this branch, so an invalid result here always means a value was
      // dropped.
      if (!stored.isValid()) column.MarkInvalid(rowCount_);
    }
    // The caller's own mark is applied whichever branch stored the value.
    if (value.invalid) column.MarkInvalid(rowCount_);
  }
  RowAppended();
}

void TRowStore::Edit() {
  RequireActive("editar");
  // Calling Edit while already inserting or editing changes nothing.
  if (state_ != TDataSetState::dsBrowse) return;
  if (current_ < 0) throw EDatabaseError(QStringLiteral("No se puede editar: no hay un registro actual"));
  buffer_.assign(fields_.size(), QVariant());
  // Every entry starts unchanged, so ActiveValue keeps reading the row's stored values until a
  // field is set.
  changed_.assign(fields_.size(), false);
  state_ = TDataSetState::dsEdit;
}

// In browse state Post does nothing, which lets navigation call it freely. An insert appends the
// whole buffer, and an edit writes only the changed columns.
void TRowStore::Post() {
  if (state_ == TDataSetState::dsInsert) {
    for (size_t i = 0; i < columns_.size(); ++i) columns_[i].Append(buffer_[i]);
    state_ = TDataSetState::dsBrowse;
    RowAppended();
  } else if (state_ == TDataSetState::dsEdit) {
    for (size_t i = 0; i < columns_.size(); ++i)
      if (changed_[i]) columns_[i].Set(current_, buffer_[i]);
    state_ = TDataSetState::dsBrowse;
    // While controls are disabled, the row change is folded into the pending reset.
    if (disabled_ > 0)
      pendingReset_ = true;
    else
      OnRowChanged(current_);
  }
}

// The new row becomes the current one. While disabled, SetCurrent's announcement is skipped and
// the current row and flags are set directly, to be announced by the pending reset.
void TRowStore::RowAppended() {
  const int row = rowCount_++;
  if (disabled_ > 0) {
    pendingReset_ = true;
    current_ = row;
    eof_ = bof_ = false;
  } else {
    OnRowsAppended(row, row);
    SetCurrent(row);
  }
}

// The buffer is left as it is; the next Append or Edit reassigns it, and a cancelled insert never
// reached the columns.
void TRowStore::Cancel() {
  if (state_ == TDataSetState::dsInsert || state_ == TDataSetState::dsEdit) state_ = TDataSetState::dsBrowse;
}

// Any pending edit is cancelled first. The current row keeps its index, or moves to the new last
// row: with 3 rows, deleting row 2 makes row 1 current, and deleting the only row leaves -1.
void TRowStore::Delete() {
  RequireActive("borrar");
  Cancel();
  if (current_ < 0) throw EDatabaseError(QStringLiteral("No se puede borrar: no hay un registro actual"));
  const int row = current_;
  for (TMemColumn& column : columns_) column.Erase(row);
  --rowCount_;
  if (disabled_ > 0)
    pendingReset_ = true;
  else
    OnRowRemoved(row);
  SetCurrent(rowCount_ == 0 ? -1 : std::min(row, rowCount_ - 1));
}

void TRowStore::SetCurrent(int row) {
  current_ = row;
  // Eof and Bof are true here only for an empty table; Next and Prior set them when a move would
  // pass an end.
  eof_ = bof_ = rowCount_ == 0;
  if (disabled_ > 0)
    pendingReset_ = true;
  else
    OnCurrentRowChanged(current_);
}

void TRowStore::First() {
  Post();
  SetCurrent(rowCount_ == 0 ? -1 : 0);
}

void TRowStore::Last() {
  Post();
  SetCurrent(rowCount_ - 1);
}

void TRowStore::Next() {
  Post();
  // At the last row the current row stays and only eof_ is set, so a First / !Eof() / Next loop
  // ends after visiting that row.
  if (current_ + 1 >= rowCount_) {
    eof_ = true;
    return;
  }
  SetCurrent(current_ + 1);
}

void TRowStore::Prior() {
  Post();
  // Prior mirrors Next: at row 0 (or with no current row) only bof_ is set.
  if (current_ <= 0) {
    bof_ = true;
    return;
  }
  SetCurrent(current_ - 1);
}

void TRowStore::MoveTo(int row) {
  // The pending record is posted even when the range check then raises.
  Post();
  if (row < 0 || row >= rowCount_)
    throw EDatabaseError(
        QStringLiteral("Registro %1 fuera de la tabla (%2 registros)").arg(row).arg(rowCount_));
  SetCurrent(row);
}

// An unknown name raises in FieldByName before any row moves. An empty list leaves the order as it
// is, though a reset and a move to the first row still follow.
void TRowStore::SortOnFields(const QString& fieldNames, bool caseInsensitive, bool descending) {
  RequireActive("ordenar");
  Post();
  std::vector<const TMemColumn*> keys;
  for (const QString& name : fieldNames.split(u';', Qt::SkipEmptyParts))
    keys.push_back(&columns_[size_t(FieldByName(name.trimmed()).Index())]);
  const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
  // Sorted through an index, then every column is permuted once.
  std::vector<int> order(static_cast<size_t>(rowCount_));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (const TMemColumn* key : keys) {
      const int c = key->Compare(a, b, cs);
      // descending reverses each key's comparison. Ties on all keys return false, and stable_sort
      // then keeps their earlier order: with "Fecha;ID", equal Fecha values are ordered by ID.
      if (c != 0) return descending ? c > 0 : c < 0;
    }
    return false;
  });
  // order holds the old row indices in sorted sequence, so the sort compares through the keys once
  // and each column is reordered once.
  for (TMemColumn& column : columns_) column.Reorder(order);
  AnnounceReset();
  SetCurrent(rowCount_ == 0 ? -1 : 0);
}

void TRowStore::DisableControls() { ++disabled_; }

void TRowStore::EnableControls() {
  // Surplus EnableControls calls are ignored. The reset comes only with the last enable and only
  // if a change was gathered, and the current row is announced after it.
  if (disabled_ == 0) return;
  if (--disabled_ == 0 && pendingReset_) {
    pendingReset_ = false;
    OnDataReset();
    OnCurrentRowChanged(current_);
  }
}

void TRowStore::TakeFrom(TRowStore& source) {
  if (&source == this) return;
  // This table's former fields are destroyed by the assignment, and each moved field is repointed
  // at this table so its value accessors read these rows.
  fields_ = std::move(source.fields_);
  for (const auto& field : fields_) field->table_ = this;
  columns_ = std::move(source.columns_);
  rowCount_ = source.rowCount_;
  buffer_ = std::move(source.buffer_);
  changed_ = std::move(source.changed_);
  state_ = source.state_;
  eof_ = source.eof_;
  bof_ = source.bof_;
  const int current = source.current_;

  // The source is cleared explicitly rather than relying on the moved-from vectors. Nothing is
  // announced to the source's hooks, and each table keeps its own disabled count.
  source.fields_.clear();
  source.columns_.clear();
  source.buffer_.clear();
  source.changed_.clear();
  source.rowCount_ = 0;
  source.state_ = TDataSetState::dsInactive;
  source.current_ = -1;
  source.eof_ = source.bof_ = true;

  AnnounceReset();
  // The current row is set after the reset is announced and is then announced on its own, or
  // folded into the pending reset.
  current_ = current;
  if (disabled_ > 0)
    pendingReset_ = true;
  else
    OnCurrentRowChanged(current_);
}

void TRowStore::AnnounceReset() {
  if (disabled_ > 0)
    pendingReset_ = true;
  else
    OnDataReset();
}

QVariant TRowStore::RowValue(int row, int column) const {
  // Out-of-range rows or columns, including the -1 of no current row, read as null instead of
  // raising.
  if (row < 0 || row >= rowCount_ || column < 0 || column >= int(columns_.size())) return QVariant();
  return columns_[size_t(column)].Value(row);
}

bool TRowStore::IsInvalid(int row, int column) const {
  if (row < 0 || row >= rowCount_ || column < 0 || column >= int(columns_.size())) return false;
  return columns_[size_t(column)].IsInvalid(row);
}

QVariant TRowStore::ActiveValue(int column) const {
  // An insert reads every field from the buffer, while an edit reads only the changed fields from
  // it and the rest from the current row.
  if (state_ == TDataSetState::dsInsert || (state_ == TDataSetState::dsEdit && changed_[size_t(column)]))
    return buffer_[size_t(column)];
  return RowValue(current_, column);
}

void TRowStore::SetActiveValue(int column, const QVariant& stored) {
  if (state_ != TDataSetState::dsInsert && state_ != TDataSetState::dsEdit)
    throw EDatabaseError(
        QStringLiteral("La tabla en memoria no está en modo de edición o inserción (campo %1)")
            .arg(Fields(column).FieldName()));
  buffer_[size_t(column)] = stored;
  // Only an edit needs the changed flags, since Post appends the whole buffer for an insert.
  if (state_ == TDataSetState::dsEdit) changed_[size_t(column)] = true;
}
