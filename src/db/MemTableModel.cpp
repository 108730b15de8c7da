/*
 * Keeps a Qt table model in step with a TMemTable. The row and column counts it reports change
 * only between the begin and end notices that its slots send when the table announces a reset,
 * appended rows, a changed row or a removed row. Cell values and headers are read straight from
 * the table. setData posts each accepted edit to the table as an edit of its own.
 */
#include "db/MemTableModel.h"

TMemTableModel::TMemTableModel(TMemTable* table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
  // The view starts from the table's present size and later changes arrive only through the
  // connected signals; the current-row signal is not followed.
  rows_ = table->RecordCount();
  columns_ = table->FieldCount();
  connect(table, &TMemTable::DataReset, this, &TMemTableModel::Reset);
  connect(table, &TMemTable::RowsAppended, this, &TMemTableModel::Appended);
  connect(table, &TMemTable::RowChanged, this, &TMemTableModel::Changed);
  connect(table, &TMemTable::RowRemoved, this, &TMemTableModel::Removed);
}

void TMemTableModel::SetEditableFields(const QStringList& names) {
  editable_.clear();
  // Names are kept in capitals so that flags can match a field name in any case.
  for (const QString& name : names) editable_.insert(name.toUpper());
}

int TMemTableModel::ColumnOf(const QString& fieldName) const {
  const TField* field = table_ ? table_->FindField(fieldName) : nullptr;
  return field ? field->Index() : -1;
}

int TMemTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int TMemTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant TMemTableModel::data(const QModelIndex& index, int role) const {
  // Checked against the table's live field count rather than columns_, because the fields can
  // change before the reset reaches the model.
  if (!table_ || !index.isValid() || index.column() >= table_->FieldCount()) return QVariant();
  const QVariant& stored = table_->RowValue(index.row(), index.column());
  const TField& field = table_->Fields(index.column());
  switch (role) {
    case Qt::DisplayRole:
      return field.TextOf(stored);
    case Qt::EditRole:
    case StoredValueRole:
      return stored;
    case InvalidRole:
      return table_->IsInvalid(index.row(), index.column());
    default:
      return QVariant();
  }
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !table_ || section >= table_->FieldCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  return table_->Fields(section).DisplayLabel();
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (table_ && index.isValid() && index.column() < table_->FieldCount() &&
      editable_.contains(table_->Fields(index.column()).FieldName().toUpper()))
    f |= Qt::ItemIsEditable;
  return f;
}

bool TMemTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // A null table_ never gets past this check: flags then lacks ItemIsEditable, so the row check is
  // never reached.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= table_->RecordCount())
    return false;
  table_->MoveTo(index.row());
  table_->Edit();
  // A value the field refuses throws, and Cancel drops the half-made edit so the row keeps its old
  // values.
  try {
    table_->Fields(index.column()).SetValue(value);
  } catch (...) {
    table_->Cancel();
    return false;
  }
  table_->Post();
  return true;
}

void TMemTableModel::Reset() {
  beginResetModel();
  // The counts change between begin and end, so a view that asks again after endResetModel sees
  // the new size.
  rows_ = table_->RecordCount();
  columns_ = table_->FieldCount();
  endResetModel();
}

void TMemTableModel::Appended(int first, int last) {
  beginInsertRows(QModelIndex(), first, last);
  rows_ = table_->RecordCount();
  endInsertRows();
}

// The whole row is announced, because the notice does not say which field changed.
void TMemTableModel::Changed(int row) { emit dataChanged(index(row, 0), index(row, columns_ - 1)); }

void TMemTableModel::Removed(int row) {
  beginRemoveRows(QModelIndex(), row, row);
  rows_ = table_->RecordCount();
  endRemoveRows();
}
