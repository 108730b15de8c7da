#pragma once
// The rows of an in-memory table: typed fields found by name ignoring case, rows appended or edited
// through one record buffer (append/edit/post/cancel), a current row, sorting on fields. A plain object
// that belongs to no thread: a worker fills one of its own and hands it over whole (TMemTable::TakeFrom).
// What attached views must hear goes through the announcement hooks, which TMemTable turns into signals;
// while the controls are disabled the changes are gathered into one reset.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <memory>
#include <span>
#include <vector>

#include "db/FieldTypes.h"
#include "db/MemColumn.h"
#include "support/DateTime.h"

class TRowStore;

// One value of a bulk append: null, a number, or a text seen in the caller's buffer (the table copies it).
// invalid marks the cell (TRowStore::IsInvalid): the source held no value of the field there.
struct TCellValue {
  enum class Kind : uint8_t { Null, Number, Text };
  Kind kind = Kind::Null;
  bool invalid = false;
  double number = 0;
  QStringView text;

  bool IsNull() const { return kind == Kind::Null; }
  void Clear() {
    kind = Kind::Null;
    invalid = false;
  }
  void SetNumber(double value) {
    kind = Kind::Number;
    number = value;
  }
  void SetText(QStringView value) {
    kind = Kind::Text;
    text = value;
  }
  QVariant ToVariant() const;
};

enum class TFieldKind { fkData, fkCalculated, fkLookup };
enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// One column of a memory table. Values are kept in the type's stored form: qlonglong for integers,
// double for floats and for date kinds (day counts; dates keep the whole part, times the fraction),
// bool, QString (sized text is cut to Size) or QByteArray; null is an invalid QVariant.
class TField {
 public:
  const QString& FieldName() const { return name_; }
  TFieldType DataType() const { return type_; }
  int Size() const { return size_; }
  int Index() const { return index_; }
  TFieldKind Kind() const { return kind_; }
  void SetKind(TFieldKind kind) { kind_ = kind; }
  QString DisplayLabel() const { return label_.isEmpty() ? name_ : label_; }
  void SetDisplayLabel(const QString& label) { label_ = label; }

  bool IsNull() const;
  QVariant Value() const;
  QString AsString() const;
  qlonglong AsLargeInt() const;
  int AsInteger() const { return static_cast<int>(AsLargeInt()); }
  double AsFloat() const;
  TDateTime AsDateTime() const { return TDateTime(AsFloat()); }
  bool AsBoolean() const;

  // Converts to the field's type; raises EDatabaseError when the value does not fit the type.
  void SetValue(const QVariant& value);
  void SetString(const QString& value) { SetValue(value); }
  void SetInteger(qlonglong value) { SetValue(value); }
  void SetFloat(double value) { SetValue(value); }
  void SetDateTime(TDateTime value) { SetValue(value.value); }
  void SetBoolean(bool value) { SetValue(value); }
  void Clear() { SetValue(QVariant()); }

  // The stored form of a value for this field (the conversion SetValue applies).
  QVariant Convert(const QVariant& value) const;
  // Whether a value is already in this field's stored form (Convert would return it unchanged).
  bool IsStoredForm(const QVariant& value) const;
  bool IsStoredNumber(double value) const;  // the same for a number
  // Longest text the field keeps; 0 when unlimited or not a sized text field.
  int TextLimit() const;
  // Display text of a stored value of this field.
  QString TextOf(const QVariant& stored) const;

 private:
  friend class TRowStore;
  TField(TRowStore* table, const QString& name, TFieldType type, int size, int index)
      : table_(table), name_(name), type_(type), size_(size), index_(index) {}

  TRowStore* table_;
  QString name_;
  TFieldType type_;
  int size_;
  int index_;
  TFieldKind kind_ = TFieldKind::fkData;
  QString label_;
};

class TRowStore {
 public:
  TRowStore();
  virtual ~TRowStore();
  TRowStore(const TRowStore&) = delete;
  TRowStore& operator=(const TRowStore&) = delete;

  // Structure (only while closed). Size 0 means unlimited text.
  TField& AddField(const QString& name, TFieldType type, int size = 0);
  void ClearFields();
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int index) const { return *fields_.at(static_cast<size_t>(index)); }
  TField* FindField(const QString& name) const;    // ignoring letter case; nullptr when missing
  TField& FieldByName(const QString& name) const;  // raises EDatabaseError when missing

  // Opening checks the structure (known types, unique names) and starts empty; closing drops the rows.
  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  TDataSetState State() const { return state_; }
  void EmptyTable();

  void Append();  // posts a pending edit first
  // Bulk form of Append + SetValue + Post: one value per field in field order (an invalid QVariant is
  // null), converted like SetValue, except that a value that does not fit its field is stored as null
  // and its cell marked invalid.
  void AppendRecord(std::vector<QVariant> values);
  // The same for values seen in the caller's buffers: a text for a text field is copied without an
  // intermediate string, and a value's own invalid mark is kept.
  void AppendRecord(std::span<const TCellValue> values);
  void Edit();
  void Post();
  void Cancel();
  void Delete();

  int RecordCount() const { return rowCount_; }
  bool IsEmpty() const { return rowCount_ == 0; }
  int CurrentRow() const { return current_; }  // -1 when there is none
  void First();
  void Last();
  void Next();
  void Prior();
  void MoveTo(int row);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }

  // Takes source's fields, rows, state and current row (rows filled on another thread, handed over once
  // that thread is done with them); source is left closed without fields. An edit of this table that was
  // not posted is dropped. Views see one reset.
  void TakeFrom(TRowStore& source);

  // Sorts on field names separated by ";" (e.g. "Fecha;ID"); stable, nulls first. Moves to the first row.
  void SortOnFields(const QString& fieldNames, bool caseInsensitive = true, bool descending = false);

  // Nested; while disabled no change is announced, and enabling announces one reset when needed.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disabled_ > 0; }

  // Stored value of any row, for views (the current row's pending edit is not included).
  QVariant RowValue(int row, int column) const;
  // Whether a cell is marked invalid: what it stores (null, or a stand-in such as the midnight of an
  // unreadable time) is not what its source said. The mark follows the row through sorting; a value
  // set later clears it.
  bool IsInvalid(int row, int column) const;

 protected:
  // The announcements to attached views (TMemTable); none for plain rows.
  virtual void OnDataReset() {}
  virtual void OnRowsAppended(int /*first*/, int /*last*/) {}
  virtual void OnRowChanged(int /*row*/) {}
  virtual void OnRowRemoved(int /*row*/) {}
  virtual void OnCurrentRowChanged(int /*row*/) {}

 private:
  friend class TField;

  QVariant ActiveValue(int column) const;
  void SetActiveValue(int column, const QVariant& stored);
  void RequireActive(const char* action) const;
  void RequireRecordSize(size_t size) const;
  void SetCurrent(int row);
  void ClearRows();
  void RowAppended();
  void AnnounceReset();

  std::vector<std::unique_ptr<TField>> fields_;
  std::vector<TMemColumn> columns_;  // one per field while open
  int rowCount_ = 0;
  // The record being inserted, or the changed values of the row being edited.
  std::vector<QVariant> buffer_;
  std::vector<bool> changed_;
  TDataSetState state_ = TDataSetState::dsInactive;
  int current_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  int disabled_ = 0;
  bool pendingReset_ = false;
};

// Keeps a table's controls disabled for a scope (views see one reset at the end, however it is left).
class TControlsDisabled {
 public:
  explicit TControlsDisabled(TRowStore& table) : table_(table) { table_.DisableControls(); }
  ~TControlsDisabled() { table_.EnableControls(); }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

 private:
  TRowStore& table_;
};
