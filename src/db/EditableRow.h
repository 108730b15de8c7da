#pragma once
// TEditableRow: one row of a table held for an editor: read with a query, or appended empty; changed
// field by field; posted as one INSERT or UPDATE of the changed fields, whose values travel bound to the
// statement (never inside its text); or cancelled back to what was read.
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "db/MemTable.h"

class TMVKZQuery;

class TEditableRow : public QObject {
  Q_OBJECT
 public:
  // The row is read with query (its statement names the table's row) and written on its connection.
  explicit TEditableRow(TMVKZQuery* query, QObject* parent = nullptr);

  // The table and key column the row is written to.
  void SetTable(const QString& table, const QString& keyField);

  // Opens the query: its fields become the row's fields and its first row the values (none: empty).
  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  TDataSetState State() const { return state_; }
  // True when the query gave no row and none is being appended.
  bool IsEmpty() const { return !hasRow_ && state_ != TDataSetState::dsInsert; }

  // A new row with every field null (the fields of the open query).
  void Append();
  void Edit();
  // Writes the changed fields; after an INSERT the key field holds the new key. Raises ESQLError.
  void Post();
  // Drops the changes (an appended row disappears).
  void Cancel();

  // The row as it is being edited. A save that fails after Post (its transaction rolled back) restores
  // it, so that the person can correct what they typed and save again.
  struct TPending {
    std::vector<QVariant> values, original;
    std::vector<bool> changed;
    bool hasRow = false;
    TDataSetState state = TDataSetState::dsInactive;
  };
  TPending Pending() const { return {values_, original_, changed_, hasRow_, state_}; }
  void Restore(const TPending& pending);

  const QStringList& FieldNames() const { return fields_; }
  bool HasField(const QString& name) const { return FieldIndex(name) >= 0; }
  int FieldIndex(const QString& name) const;  // ignoring letter case; -1 when missing
  QVariant Value(const QString& name) const;  // invalid for null or a missing field
  bool IsNull(const QString& name) const { return Value(name).isNull(); }
  // Only while editing or appending; raises EDatabaseError otherwise or for a missing field.
  void SetValue(const QString& name, const QVariant& value);

 signals:
  // A field changed (its name), or all of them (empty name) after opening, appending or cancelling.
  void DataChange(const QString& fieldName);
  void AfterPost();

 private:
  QString Identifier(const QString& name) const;
  void Insert();
  void Update();

  TMVKZQuery* query_;
  QString table_;
  QString keyField_;
  QStringList fields_;
  std::vector<QVariant> values_;
  std::vector<QVariant> original_;
  std::vector<bool> changed_;
  bool hasRow_ = false;
  TDataSetState state_ = TDataSetState::dsInactive;
};
