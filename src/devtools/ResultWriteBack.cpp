/*
 * Decides once, from the query text and the driver's table record and primary key, whether a
 * result maps onto one table, and which result column writes to which table column. Each row then
 * keeps the key it was read with. WriteValue, InsertRow and DeleteRow build SQL from those keys
 * with driver quoting, run it, and only then change the memory table. keys_ must hold one entry
 * per result row, so AddRow, DeleteRow and Reload each adjust it.
 */
#include "devtools/ResultWriteBack.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>

#include "db/ColumnOrigin.h"
#include "db/Connection.h"
#include "db/DBError.h"
#include "db/DBUtils.h"
#include "db/MemTable.h"
#include "db/MemTableLoad.h"
#include "support/DateTime.h"
#include "support/MvkStrings.h"
#include "support/UserInteraction.h"

namespace {
// The table of "SELECT <columns> FROM <table> [alias] [WHERE ...] [ORDER BY ...] [LIMIT ...]"; empty for
// anything that joins, groups, unites or reads more than one table.
QString SingleTableOf(const QString& sql) {
  // The pattern takes SELECT without DISTINCT, a column list and FROM. The table name may sit in a
  // backtick or double quote, which must close with the same mark. An optional alias follows that
  // is not WHERE, ORDER or LIMIT, then only a WHERE, ORDER BY or LIMIT tail. "select * from
  // `clientes` c where id = 3" gives clientes; "SELECT a FROM t1, t2" fails on ", t2".
  static const QRegularExpression simple(
      QStringLiteral("^\\s*SELECT\\s+(?!DISTINCT\\b).+?\\s+FROM\\s+([`\"]?)([A-Za-z_][A-Za-z0-9_$]*)\\1"
                     "(?:\\s+(?:AS\\s+)?(?!WHERE\\b|ORDER\\b|LIMIT\\b)[A-Za-z_][A-Za-z0-9_]*)?"
                     "\\s*(?:(?:WHERE|ORDER\\s+BY|LIMIT)\\b.*)?;?\\s*$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  // Checked on the whole text after the pattern matches; any of these words refuses it.
  static const QRegularExpression refused(QStringLiteral("\\b(JOIN|UNION|GROUP\\s+BY|HAVING)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
  const auto m = simple.match(sql);
  if (!m.hasMatch() || refused.match(sql).hasMatch()) return QString();
  return m.captured(2);
}

// Runs a statement; answers the rows it affected.
qlonglong Execute(TDBConnection& connection, const QString& sql, QVariant* insertedId = nullptr) {
  TMVKZQuery query(&connection);
  query.SetSQL(sql);
  query.ExecSQL();
  // The id is read only when asked for; InsertRow uses it to find a new row that has an integer
  // key.
  if (insertedId) *insertedId = query.LastInsertId();
  return query.RowsAffected();
}

// If the field rejects the value, the edit is cancelled before rethrowing, so the table is not
// left in edit state.
void SetCell(TMemTable& result, int row, int column, const QVariant& stored) {
  result.MoveTo(row);
  result.Edit();
  try {
    result.Fields(column).SetValue(stored);
  } catch (...) {
    result.Cancel();
    throw;
  }
  result.Post();
}

QString NotFoundAgain(const QString& table) {
  return QStringLiteral(
             "El registro agregado ya no se puede encontrar en la tabla %1; ejecute de nuevo la "
             "consulta para verlo")
      .arg(table);
}
}  // namespace

TResultWriteBack::TResultWriteBack(TDBConnection& connection, const TMVKZQuery& query,
                                   const TMemTable& result)
    : connection_(connection), sql_(query.SQL()), table_(SingleTableOf(sql_)) {
  // One empty entry per field, so every column starts unwritable and Column(i) stays in range even
  // after an early return below.
  columns_.assign(static_cast<size_t>(result.FieldCount()), QString());
  if (table_.isEmpty()) {
    reason_ = QStringLiteral("el resultado no es de una sola tabla");
    return;
  }
  const QSqlDriver* driver = connection.Db().driver();
  const QSqlRecord tableColumns = driver ? driver->record(table_) : QSqlRecord();
  if (tableColumns.isEmpty()) {
    reason_ = QStringLiteral("no se encontraron las columnas de la tabla %1").arg(table_);
    return;
  }
  const QSqlIndex key = driver->primaryIndex(table_);
  if (key.isEmpty()) {
    reason_ = QStringLiteral("la tabla %1 no tiene llave primaria").arg(table_);
    return;
  }
  // Only what the driver says comes unchanged from a column of the table is written, to that column.
  const std::vector<TColumnOrigin> origins = ColumnOrigins(query);
  for (int i = 0; i < result.FieldCount() && i < static_cast<int>(origins.size()); ++i) {
    const TColumnOrigin& origin = origins[static_cast<size_t>(i)];
    // On MySQL any column reporting an origin table counts as this table's; other drivers must
    // name this table, ignoring case.
    const bool sameTable = connection.IsMySQL() ? !origin.table.isEmpty()
                                                : origin.table.compare(table_, Qt::CaseInsensitive) == 0;
    const int at = tableColumns.indexOf(origin.column);
    if (sameTable && !origin.column.isEmpty() && at >= 0)
      columns_[static_cast<size_t>(i)] = tableColumns.fieldName(at);
  }
  // Each key field must match a mapped column ignoring case, and the first match wins. Key (Id)
  // with columns_ ["", "Id", "Nombre"] gives keyColumns_ [1].
  for (int k = 0; k < key.count(); ++k) {
    int found = -1;
    for (int i = 0; i < static_cast<int>(columns_.size()) && found < 0; ++i)
      if (columns_[static_cast<size_t>(i)].compare(key.fieldName(k), Qt::CaseInsensitive) == 0) found = i;
    if (found < 0) {
      reason_ =
          QStringLiteral("el resultado no incluye la llave primaria de %1 (%2) tal como está en la tabla")
              .arg(table_, key.fieldName(k));
      return;
    }
    keyColumns_.push_back(found);
  }
  for (int row = 0; row < result.RecordCount(); ++row) keys_.push_back(KeyOf(result, row));
}

TResultWriteBack::TRowKey TResultWriteBack::KeyOf(const TMemTable& result, int row) const {
  TRowKey rowKey{true, {}};
  for (int column : keyColumns_) rowKey.values << result.RowValue(row, column);
  return rowKey;
}

bool TResultWriteBack::ColumnWritable(int column) const {
  return Writable() && column >= 0 && column < static_cast<int>(columns_.size()) &&
         !columns_[static_cast<size_t>(column)].isEmpty();
}

QString TResultWriteBack::Identifier(const QString& name) const {
  return connection_.Db().driver()->escapeIdentifier(name, QSqlDriver::FieldName);
}

QString TResultWriteBack::Literal(const TMemTable& result, int column, const QVariant& stored) const {
  if (!stored.isValid()) return QStringLiteral("NULL");
  const TField& field = result.Fields(column);
  const TFieldType type = field.DataType();
  // Date and time are tested before the general date-time check so each keeps its own form; the
  // stored double becomes a TDateTime.
  if (type == TFieldType::ftDate) return SQLDate(TDateTime(stored.toDouble()));
  if (type == TFieldType::ftTime) return u'\'' + field.TextOf(stored) + u'\'';
  if (IsDateTimeFieldType(type)) return SQLDateTime(TDateTime(stored.toDouble()));
  if (type == TFieldType::ftBoolean) return stored.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  if (IsIntegerFieldType(type)) return QString::number(stored.toLongLong());
  // Seventeen significant digits let any double read back the same: 0.1 is written
  // 0.10000000000000001.
  if (IsFloatFieldType(type)) return QString::number(stored.toDouble(), 'g', 17);
  // Text and binary values: the driver's own quoting and escaping.
  QSqlField value(field.FieldName(), stored.metaType());
  value.setValue(stored);
  return connection_.Db().driver()->formatValue(value);
}

QString TResultWriteBack::WhereKey(const TMemTable& result, const TRowKey& key) const {
  QStringList terms;
  for (size_t i = 0; i < keyColumns_.size(); ++i) {
    const int column = keyColumns_[i];
    const QVariant& value = key.values.at(static_cast<qsizetype>(i));
    // A null key value becomes IS NULL, since = NULL matches no row. Key (5, null) on Id and Serie
    // gives Id = 5 AND Serie IS NULL, with the names quoted by the driver.
    terms << Identifier(Column(column)) + (value.isValid()
                                               ? QStringLiteral(" = ") + Literal(result, column, value)
                                               : QStringLiteral(" IS NULL"));
  }
  return terms.join(QStringLiteral(" AND "));
}

void TResultWriteBack::WriteValue(TMemTable& result, int row, int column, const QVariant& stored) {
  // Also refuses every column when the whole result is not writable, before any statement is
  // built.
  if (!ColumnWritable(column))
    throw EDatabaseError(QStringLiteral("La columna %1 no se puede guardar en la tabla %2")
                             .arg(result.Fields(column).FieldName(), table_));
  TRowKey& key = keys_.at(static_cast<size_t>(row));
  if (!key.stored) {
    InsertRow(result, row, column, stored);
    return;
  }
  // Stored with no values means an earlier insert or read-back could not find the row, so it
  // cannot be addressed.
  if (key.values.isEmpty()) throw EDatabaseError(NotFoundAgain(table_));
  const qlonglong affected = Execute(
      connection_, QStringLiteral("UPDATE ") + Identifier(table_) + QStringLiteral(" SET ") +
                       Identifier(Column(column)) + QStringLiteral(" = ") + Literal(result, column, stored) +
                       QStringLiteral(" WHERE ") + WhereKey(result, key));
  // Checked before the memory table changes, so a missed update leaves the grid cell as it was.
  RequireRow(result, key, affected);
  SetCell(result, row, column, stored);
  // When the edited column is in the key, the key takes the value as the memory table now holds
  // it, so later statements find the row.
  for (size_t i = 0; i < keyColumns_.size(); ++i)
    if (keyColumns_[i] == column) key.values[static_cast<qsizetype>(i)] = result.RowValue(row, column);
}

void TResultWriteBack::InsertRow(TMemTable& result, int row, int column, const QVariant& stored) {
  QVariant insertedId;
  // Only the edited column is named; the table fills the others, which ReadBack brings in.
  Execute(connection_,
          QStringLiteral("INSERT INTO ") + Identifier(table_) + QStringLiteral(" (") +
              Identifier(Column(column)) + QStringLiteral(") VALUES (") + Literal(result, column, stored) +
              u')',
          &insertedId);
  SetCell(result, row, column, stored);
  // The new row's key: the value just written, or the number the database gave an integer key.
  TRowKey& key = keys_.at(static_cast<size_t>(row));
  // Set before the key is built, so a throw below leaves a stored row with no values, which is
  // reported as not found from then on.
  key.stored = true;
  for (int keyColumn : keyColumns_) {
    const TField& field = result.Fields(keyColumn);
    if (keyColumn == column) {
      key.values << result.RowValue(row, column);
    } else if (keyColumns_.size() == 1 && IsIntegerFieldType(field.DataType()) && insertedId.isValid() &&
               insertedId.toLongLong() != 0) {
      key.values << field.Convert(insertedId);
    } else {
      key.values.clear();
      throw EDatabaseError(NotFoundAgain(table_));
    }
  }
  ReadBack(result, row);
}

void TResultWriteBack::ReadBack(TMemTable& result, int row) {
  TRowKey& key = keys_.at(static_cast<size_t>(row));
  QStringList columns;
  // Each table column is aliased to its result field's name so the copied row lands on the
  // matching fields.
  for (int i = 0; i < result.FieldCount(); ++i)
    if (ColumnWritable(i))
      columns << Identifier(Column(i)) + QStringLiteral(" AS ") + Identifier(result.Fields(i).FieldName());
  auto query = AbrirQry(&connection_, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                          QStringLiteral(" FROM ") + Identifier(table_) +
                                          QStringLiteral(" WHERE ") + WhereKey(result, key));
  // The key values are dropped so later writes and deletes report the row as not found.
  if (query->Eof()) {
    key.values.clear();
    throw EDatabaseError(NotFoundAgain(table_));
  }
  result.MoveTo(row);
  result.Edit();
  CopiarRegistro(*query, result);
  result.Post();
}

void TResultWriteBack::AddRow(TMemTable& result) {
  result.Append();
  result.Post();
  // An unstored blank key keeps keys_ at one entry per row; the row's first WriteValue turns it
  // into an INSERT.
  keys_.push_back(TRowKey{});
}

void TResultWriteBack::DeleteRow(TMemTable& result, int row) {
  const TRowKey& key = keys_.at(static_cast<size_t>(row));
  if (key.stored) {
    if (key.values.isEmpty()) throw EDatabaseError(NotFoundAgain(table_));
    // RequireRow runs before the grid row is removed, so a DELETE that found nothing reloads and
    // throws instead.
    RequireRow(result, key,
               Execute(connection_, QStringLiteral("DELETE FROM ") + Identifier(table_) +
                                        QStringLiteral(" WHERE ") + WhereKey(result, key)));
  }
  result.MoveTo(row);
  result.Delete();
  keys_.erase(keys_.begin() + row);
}

void TResultWriteBack::RequireRow(TMemTable& result, const TRowKey& key, qlonglong rowsAffected) {
  // MySQL counts an UPDATE that leaves the value as it was as no row: whether the row is there decides.
  if (rowsAffected > 0 || !AbrirQry(&connection_, QStringLiteral("SELECT 1 FROM ") + Identifier(table_) +
                                                      QStringLiteral(" WHERE ") + WhereKey(result, key))
                               ->Eof())
    return;
  // Reload rebuilds keys_, so key must not be used after this call.
  Reload(result);
  throw EDatabaseError(
      QStringLiteral("El registro ya no está en la tabla %1: otro programa lo borró o le cambió la llave. "
                     "El resultado se leyó de nuevo.")
          .arg(table_));
}

void TResultWriteBack::Reload(TMemTable& result) {
  if (result.State() != TDataSetState::dsBrowse) result.Cancel();
  auto query = AbrirQry(&connection_, sql_);
  {
    const TControlsDisabled disabled(result);
    // Rows added in the grid and not yet written are dropped with the rest, and every reloaded row
    // gets a stored key.
    result.EmptyTable();
    for (; !query->Eof(); query->Next()) {
      result.Append();
      CopiarRegistro(*query, result);
      result.Post();
    }
  }
  result.First();
  keys_.clear();
  for (int row = 0; row < result.RecordCount(); ++row) keys_.push_back(KeyOf(result, row));
}

void SayWhyNotWritable(const TResultWriteBack* writeBack) {
  if (!writeBack || writeBack->Writable()) return;
  Interaction().ShowMessage(
      TMessageKind::Information,
      QStringLiteral("Los cambios de este resultado no se pueden guardar: ") + writeBack->Reason() + u'.');
}
