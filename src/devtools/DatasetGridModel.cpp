/*
 * Puts a sort and filter proxy over a memory table's TMemTableModel for the developer grids.
 * SetTable replaces the source model and resets the filter, and filterAcceptsRow asks the
 * TFilterExpression about each source row. data and headerData add the field-type and stored-value
 * roles and right alignment for numbers, and show binary values as "(BLOB)". flags and setData
 * allow edits only while not read-only and only on columns that can be stored, then send each
 * change, new row and deletion either through the write-back or straight into the table.
 */
#include "devtools/DatasetGridModel.h"

#include "db/DBError.h"
#include "db/MemTableModel.h"
#include "devtools/ResultWriteBack.h"
#include "support/UserInteraction.h"

TDatasetGridModel::TDatasetGridModel(QObject* parent) : QSortFilterProxyModel(parent) {}

TDatasetGridModel::~TDatasetGridModel() = default;

void TDatasetGridModel::SetTable(TMemTable* table, TResultWriteBack* writeBack) {
  // The old source model is deleted only after setSourceModel has moved to the new one, so the
  // proxy never points at a freed model.
  TMemTableModel* old = source_;
  table_ = table;
  writeBack_ = writeBack;
  // A filter parsed against the previous table's fields holds that table's column indexes, so it
  // is reset to show every row.
  filter_ = TFilterExpression();
  source_ = table ? new TMemTableModel(table, this) : nullptr;
  setSourceModel(source_);
  delete old;
}

void TDatasetGridModel::SetReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  readOnly_ = readOnly;
  // Edit flags depend on readOnly_, so every cell is reported changed and views ask for the flags
  // again; an empty model emits nothing.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TDatasetGridModel::SetRowFilter(const TFilterExpression& filter) {
  filter_ = filter;
  invalidateFilter();
}

bool TDatasetGridModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  // With no table, including one already destroyed (the QPointer is then null), every row passes.
  return !table_ || filter_.Accepts(*table_, sourceRow);
}

TFieldType TDatasetGridModel::ColumnType(int column) const {
  // A column outside the table gives ftUnknown, which is neither numeric nor binary, so such cells
  // get the default handling.
  if (!table_ || column < 0 || column >= table_->FieldCount()) return TFieldType::ftUnknown;
  return table_->Fields(column).DataType();
}

QVariant TDatasetGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  const TFieldType type = ColumnType(index.column());
  switch (role) {
    case FieldTypeRole:
      return static_cast<int>(type);
    case StoredValueRole:
      return QSortFilterProxyModel::data(index, TMemTableModel::StoredValueRole);
    case Qt::TextAlignmentRole:
      if (IsIntegerFieldType(type) || IsFloatFieldType(type))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      return QVariant();
    case Qt::DisplayRole:
      // A binary cell reads "(BLOB)" when it holds a value and is empty when it is null; its bytes
      // are never turned into text.
      if (IsBinaryFieldType(type))
        return QSortFilterProxyModel::data(index, TMemTableModel::StoredValueRole).isValid()
                   ? QStringLiteral("(BLOB)")
                   : QString();
      break;
    default:
      break;
  }
  return QSortFilterProxyModel::data(index, role);
}

QVariant TDatasetGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
    const TFieldType type = ColumnType(section);
    if (IsIntegerFieldType(type) || IsFloatFieldType(type))
      return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
  }
  return QSortFilterProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags TDatasetGridModel::flags(const QModelIndex& index) const {
  // Editable is removed first and added back only when every condition holds: not read-only, a
  // valid index, a column that is not binary, and, with a write-back, a column it can store.
  Qt::ItemFlags f = QSortFilterProxyModel::flags(index) & ~Qt::ItemIsEditable;
  if (readOnly_ || !index.isValid() || IsBinaryFieldType(ColumnType(index.column()))) return f;
  if (writeBack_ && !writeBack_->ColumnWritable(index.column())) return f;
  return f | Qt::ItemIsEditable;
}

bool TDatasetGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Checking flags here keeps setData to the same rules the views see. The proxy row is mapped to
  // the table's row, while column numbers are the same on both sides.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || !table_) return false;
  const int row = mapToSource(index).row();
  const int column = index.column();
  try {
    // Convert is applied before anything is written, so a value the field cannot hold changes
    // neither the table nor the database.
    const QVariant stored = table_->Fields(column).Convert(value);
    if (writeBack_) {
      writeBack_->WriteValue(*table_, row, column, stored);
    } else {
      table_->MoveTo(row);
      table_->Edit();
      table_->Fields(column).SetValue(stored);
      table_->Post();
    }
    return true;
  } catch (const EDatabaseError& e) {
    // A failed direct edit can leave the table in edit state; Cancel returns it to browsing before
    // the message is shown.
    if (table_->State() != TDataSetState::dsBrowse) table_->Cancel();
    Interaction().ShowMessage(TMessageKind::Error,
                              QStringLiteral("No se guardó el cambio:\r\n\r\n") + e.Message());
    return false;
  }
}

int TDatasetGridModel::AddRow() {
  if (!table_) return -1;
  if (writeBack_) {
    writeBack_->AddRow(*table_);
  } else {
    table_->Append();
    table_->Post();
  }
  // -1 while the filter hides the empty row.
  return mapFromSource(source_->index(table_->RecordCount() - 1, 0)).row();
}

void TDatasetGridModel::DeleteRow(int row) {
  if (!table_) return;
  const int sourceRow = mapToSource(index(row, 0)).row();
  // A row index that maps to no source row deletes nothing.
  if (sourceRow < 0) return;
  if (writeBack_) {
    writeBack_->DeleteRow(*table_, sourceRow);
  } else {
    table_->MoveTo(sourceRow);
    table_->Delete();
  }
}

// mid(2) drops the leading "ft" of the name, so ftString gives "String".
QString FieldTypeCaption(TFieldType type) { return NombreTipoCampo(type).mid(2); }
