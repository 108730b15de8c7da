/*
 * Copies an open TMVKZQuery's field names, types and every row into memory, so views read the copy
 * and not the query. Load rebuilds all of it inside one model reset. Value, Locate and data then
 * read the stored rows by row and field, and give an invalid QVariant outside them. Captions are
 * kept apart from the loaded fields, keyed by upper-cased name, so they outlive each Load.
 */
#include "db/QueryRowsModel.h"

#include "db/Query.h"

TQueryRowsModel::TQueryRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void TQueryRowsModel::Load(TMVKZQuery& query) {
  beginResetModel();
  fields_.clear();
  types_.clear();
  rows_.clear();
  for (int i = 0; i < query.FieldCount(); ++i) {
    fields_ << query.FieldName(i);
    types_.push_back(query.FieldType(i));
  }
  // The walk starts with First, so rows the caller already read are copied too, and it stops when
  // Next leaves Eof set.
  for (query.First(); !query.Eof(); query.Next()) {
    std::vector<QVariant> row(fields_.size());
    for (int i = 0; i < FieldCount(); ++i) {
      const QVariant value = query.Value(i);
      // A null value stays the default invalid QVariant, which is how Value, Locate and data
      // recognise null.
      if (!value.isNull()) row[i] = value;
    }
    rows_.push_back(std::move(row));
  }
  endResetModel();
}

TFieldType TQueryRowsModel::FieldType(int field) const {
  return field >= 0 && field < FieldCount() ? types_[field] : TFieldType::ftUnknown;
}

int TQueryRowsModel::FieldIndex(const QString& name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant TQueryRowsModel::Value(int row, int field) const {
  if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount()) return QVariant();
  return rows_[row][field];
}

namespace {
bool IsNumber(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      return true;
    default:
      return false;
  }
}
}  // namespace

int TQueryRowsModel::Locate(int field, const QVariant& value) const {
  // An invalid search value never matches, because null cells are skipped below.
  if (field < 0 || field >= FieldCount() || !value.isValid()) return -1;
  for (int row = 0; row < RecordCount(); ++row) {
    const QVariant& held = rows_[row][field];
    if (!held.isValid()) continue;
    // An int 5 held and a double 5.0 sought are both numbers and match as 5.0 == 5.0; the text
    // "5.0" held and the int 5 sought compare as text, "5.0" against "5", and do not match.
    const bool same = IsNumber(held) && IsNumber(value) ? held.toDouble() == value.toDouble()
                                                        : held.toString() == value.toString();
    if (same) return row;
  }
  return -1;
}

int TQueryRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : RecordCount();
}

int TQueryRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FieldCount();
}

QVariant TQueryRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  const QVariant value = Value(index.row(), index.column());
  if (role == Qt::EditRole) return value;
  // Null shows as empty text, while EditRole hands back the invalid QVariant itself.
  if (role == Qt::DisplayRole) return value.isValid() ? value.toString() : QString();
  return QVariant();
}

void TQueryRowsModel::SetFieldCaption(const QString& field, const QString& caption) {
  // A caption set as "fecha" applies to a field loaded as "FECHA". A caption for a field not
  // loaded now is kept and used once a Load brings that field, and the header is only signalled
  // for a field present now.
  captions_.insert(field.toUpper(), caption);
  const int index = FieldIndex(field);
  if (index >= 0) emit headerDataChanged(Qt::Horizontal, index, index);
}

QString TQueryRowsModel::FieldCaption(int field) const {
  return captions_.value(FieldName(field).toUpper(), FieldName(field));
}

QVariant TQueryRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return FieldCaption(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}
