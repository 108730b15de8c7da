#pragma once
// Table model over a memory table for Qt views: one column per field (header = display label), display
// text and stored values by role. It follows the table's announcements, so a bulk fill made with the
// controls disabled reaches the view as one reset.
#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>

#include "db/MemTable.h"

class TMemTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The stored value (qlonglong, double day counts, QString, ...) of a cell.
  static constexpr int StoredValueRole = Qt::UserRole + 1;
  // Whether the cell is marked invalid (TMemTable::IsInvalid), as a bool.
  static constexpr int InvalidRole = Qt::UserRole + 2;

  explicit TMemTableModel(TMemTable* table, QObject* parent = nullptr);

  TMemTable* Table() const { return table_; }
  // Fields whose cells a view may edit (by name, ignoring case); a change posts the row at once.
  void SetEditableFields(const QStringList& names);
  int ColumnOf(const QString& fieldName) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  void Reset();
  void Appended(int first, int last);
  void Changed(int row);
  void Removed(int row);

  QPointer<TMemTable> table_;
  // What the view was last told, so that a view never asks past it while the table is being filled.
  int rows_ = 0;
  int columns_ = 0;
  QSet<QString> editable_;
};
