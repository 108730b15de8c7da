/*
 * Keeps one row as parallel vectors indexed by field: values_ as edited, original_ as last read or
 * posted, and changed_ for fields set since then. state_ goes from inactive to browse on Open,
 * then to edit or insert through Edit or Append. Post hands the changed fields to Insert or
 * Update, which run a new query on the reading query's connection, and then takes the values as
 * the new original. Pending and Restore copy this whole state out and back without touching the
 * database.
 */
#include "db/EditableRow.h"

#include <QSqlDriver>

#include "db/Connection.h"
#include "db/DBError.h"
#include "db/DBUtils.h"
#include "db/Query.h"

TEditableRow::TEditableRow(TMVKZQuery* query, QObject* parent) : QObject(parent), query_(query) {}

void TEditableRow::SetTable(const QString& table, const QString& keyField) {
  table_ = table;
  keyField_ = keyField;
}

void TEditableRow::Open() {
  // Closing first empties the field list, so fields from an earlier statement are never added to
  // the new ones.
  Close();
  query_->Open();
  for (int i = 0; i < query_->FieldCount(); ++i) fields_ << query_->FieldName(i);
  values_.assign(fields_.size(), QVariant());
  hasRow_ = !query_->Eof();
  if (hasRow_)
    for (int i = 0; i < query_->FieldCount(); ++i)
      if (!query_->Value(i).isNull()) values_[i] = query_->Value(i);
  // This copy is what Cancel returns to and what Update uses to find the row.
  original_ = values_;
  changed_.assign(fields_.size(), false);
  state_ = TDataSetState::dsBrowse;
  emit DataChange(QString());
}

void TEditableRow::Close() {
  query_->Close();
  fields_.clear();
  values_.clear();
  original_.clear();
  changed_.clear();
  hasRow_ = false;
  state_ = TDataSetState::dsInactive;
}

void TEditableRow::Append() {
  if (!Active())
    throw EDatabaseError(QStringLiteral("No se puede agregar un registro: la consulta está cerrada"));
  // Only the values and flags are reset; original_ and hasRow_ keep the row that was read, so
  // Cancel can bring it back.
  values_.assign(fields_.size(), QVariant());
  changed_.assign(fields_.size(), false);
  state_ = TDataSetState::dsInsert;
  emit DataChange(QString());
}

void TEditableRow::Edit() {
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  // Calling Edit while already editing or appending returns before this check, so an append is
  // never turned into an edit.
  if (!hasRow_) throw EDatabaseError(QStringLiteral("No hay un registro que editar"));
  state_ = TDataSetState::dsEdit;
}

int TEditableRow::FieldIndex(const QString& name) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant TEditableRow::Value(const QString& name) const {
  const int index = FieldIndex(name);
  return index < 0 ? QVariant() : values_[index];
}

void TEditableRow::SetValue(const QString& name, const QVariant& value) {
  const int index = FieldIndex(name);
  if (index < 0) throw EDatabaseError(QStringLiteral("No se encontró el campo %1").arg(name));
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
    throw EDatabaseError(QStringLiteral("El registro no está en edición"));
  // A value that compares equal but differs in being null still counts as a change, so clearing or
  // filling a field gets posted.
  if (values_[index] == value && values_[index].isNull() == value.isNull()) return;
  values_[index] = value;
  changed_[index] = true;
  emit DataChange(fields_[index]);
}

QString TEditableRow::Identifier(const QString& name) const {
  // Names are quoted by the connection's own driver, so the statements suit MySQL and SQLite
  // alike.
  const QSqlDriver* driver = query_->Connection()->Db().driver();
  return driver->escapeIdentifier(name, QSqlDriver::FieldName);
}

void TEditableRow::Post() {
  // Outside edit or insert, Post does nothing and emits nothing. If Insert or Update throws, the
  // steps below are skipped and the row stays in its state with the typed values.
  if (state_ == TDataSetState::dsInsert)
    Insert();
  else if (state_ == TDataSetState::dsEdit)
    Update();
  else
    return;
  // The posted values become the original, so a later Update finds the row by the key as it now
  // stands.
  original_ = values_;
  changed_.assign(fields_.size(), false);
  hasRow_ = true;
  state_ = TDataSetState::dsBrowse;
  emit AfterPost();
}

void TEditableRow::Insert() {
  QStringList columns, marks;
  QVariantList values;
  for (int i = 0; i < fields_.size(); ++i) {
    if (!changed_[i]) continue;
    columns << Identifier(fields_[i]);
    marks << QStringLiteral("?");
    values << values_[i];
  }
  QString sql = QStringLiteral("INSERT INTO ") + table_;
  // A row with no changed field inserts all defaults: MySQL takes an empty column list, and other
  // drivers take DEFAULT VALUES.
  if (columns.isEmpty())
    sql +=
        query_->Connection()->IsMySQL() ? QStringLiteral(" () VALUES ()") : QStringLiteral(" DEFAULT VALUES");
  else
    sql += QStringLiteral(" (%1) VALUES (%2)")
               .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
  auto insert = NuevoQry(query_->Connection());
  insert->SetSQL(sql);
  insert->SetBoundValues(values);
  insert->ExecSQL();
  const int key = FieldIndex(keyField_);
  // The new key is taken only when the key field was not set by hand. For example, with fields id
  // and nombre and only nombre set, the statement is "INSERT INTO t (`nombre`) VALUES (?)", and id
  // then holds the new key.
  if (key >= 0 && !changed_[key]) values_[key] = insert->LastInsertId();
}

void TEditableRow::Update() {
  const int key = FieldIndex(keyField_);
  if (key < 0) throw EDatabaseError(QStringLiteral("No se encontró el campo %1").arg(keyField_));
  QStringList assignments;
  QVariantList values;
  for (int i = 0; i < fields_.size(); ++i) {
    if (!changed_[i]) continue;
    assignments << Identifier(fields_[i]) + QStringLiteral(" = ?");
    values << values_[i];
  }
  // With no changed field, no statement is sent at all.
  if (assignments.isEmpty()) return;
  // The key bound last is the value that was read, so changing the key updates the row it came
  // from. With id read as 7 and nombre changed, [new nombre, 7] is bound to "UPDATE t SET `nombre`
  // = ? WHERE `id` = ?".
  values << original_[key];
  auto update = NuevoQry(query_->Connection());
  update->SetSQL(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                     .arg(table_, assignments.join(QStringLiteral(", ")), Identifier(keyField_)));
  update->SetBoundValues(values);
  update->ExecSQL();
}

void TEditableRow::Cancel() {
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  // An append with no row read behind it falls back to all nulls; otherwise the read or last
  // posted values return. For example, Append after reading a row, then Cancel, shows that row
  // again.
  values_ = state_ == TDataSetState::dsInsert && !hasRow_ ? std::vector<QVariant>(fields_.size()) : original_;
  changed_.assign(fields_.size(), false);
  state_ = TDataSetState::dsBrowse;
  emit DataChange(QString());
}

void TEditableRow::Restore(const TPending& pending) {
  values_ = pending.values;
  original_ = pending.original;
  changed_ = pending.changed;
  hasRow_ = pending.hasRow;
  state_ = pending.state;
  emit DataChange(QString());
}
