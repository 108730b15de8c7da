#pragma once
// TQueryRowsModel: the rows of a query as read, for views: one column per field (the header names the
// field), values by row. Reading the same statement again keeps the columns, so a view keeps its column
// widths, order and hidden columns across a refresh.
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "db/FieldTypes.h"

class TMVKZQuery;

class TQueryRowsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TQueryRowsModel(QObject* parent = nullptr);

  // Takes the fields and every row of the open query (from its first row); views see one reset.
  void Load(TMVKZQuery& query);

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  QString FieldName(int field) const { return fields_.value(field); }
  TFieldType FieldType(int field) const;
  int FieldIndex(const QString& name) const;  // ignoring letter case; -1 when missing
  int RecordCount() const { return static_cast<int>(rows_.size()); }
  bool IsEmpty() const { return rows_.empty(); }
  // The value as the query gave it; invalid for null and outside the rows.
  QVariant Value(int row, int field) const;
  // The first row whose field holds value (numbers compared as numbers, anything else as text); -1.
  int Locate(int field, const QVariant& value) const;
  // The header of a field's column (by field name, ignoring case; kept across loads); the name by default.
  void SetFieldCaption(const QString& field, const QString& caption);
  QString FieldCaption(int field) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the value as text; EditRole: the value itself.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  QStringList fields_;
  std::vector<TFieldType> types_;
  std::vector<std::vector<QVariant>> rows_;
  QHash<QString, QString> captions_;  // by upper-cased field name
};
