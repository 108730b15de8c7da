#pragma once
// What the grids of the developer windows show of a dataset: the rows of a memory table, narrowed by a
// filter expression, editable only while the window is not read-only (for a query result only the
// columns its write-back can store, and the database takes every change first). Numbers are aligned to
// the right, binary values read "(BLOB)".
#include <QPointer>
#include <QSortFilterProxyModel>

#include "db/FieldTypes.h"
#include "db/MemTable.h"
#include "devtools/FilterExpression.h"

class TMemTableModel;
class TResultWriteBack;

class TDatasetGridModel : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  // The field type of a cell's column, as an int (for the editors).
  static constexpr int FieldTypeRole = Qt::UserRole + 10;
  // The stored value of a cell (day counts for dates).
  static constexpr int StoredValueRole = Qt::UserRole + 11;

  explicit TDatasetGridModel(QObject* parent = nullptr);
  ~TDatasetGridModel() override;

  // Shows table (nullptr: nothing). With writeBack, edits, new rows and deletions go to the database.
  void SetTable(TMemTable* table, TResultWriteBack* writeBack = nullptr);
  TMemTable* Table() const { return table_; }
  bool WrittenBack() const { return writeBack_ != nullptr; }

  void SetReadOnly(bool readOnly);
  bool ReadOnly() const { return readOnly_; }

  // An empty filter shows every row.
  void SetRowFilter(const TFilterExpression& filter);

  TFieldType ColumnType(int column) const;
  // Appends an empty row and answers its row here (-1 when the filter hides it). Raises EDatabaseError.
  int AddRow();
  // Deletes the row (a row here) from the dataset, and from the database when written back. Raises
  // EDatabaseError.
  void DeleteRow(int row);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A value the field cannot hold, or a change the database refuses, is shown as an error and not kept.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  QPointer<TMemTable> table_;  // a form's dataset may go before the window
  TMemTableModel* source_ = nullptr;
  TResultWriteBack* writeBack_ = nullptr;
  TFilterExpression filter_;
  bool readOnly_ = true;
};

// The data type name the developer windows show for a column: the type's name without its "ft"
// ("String", "Integer", "DateTime").
QString FieldTypeCaption(TFieldType type);
