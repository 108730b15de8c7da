/*
 * Wraps a QSqlQuery on a TDBConnection and keeps its own cursor state in active_ and eof_. Open
 * and ExecSQL both go through Run, which closes any earlier result and executes the SQL, prepared
 * with positional values when boundValues_ holds any. For a result, Run also takes the record and
 * moves to the first row. Every failure ends in Fail, which logs the SQL and throws ESQLError; the
 * lead naming the database is added only when the message is the database's own text.
 */
#include "db/Query.h"

#include <QDir>
#include <QSqlError>
#include <QSqlField>

#include "db/Connection.h"
#include "db/DBError.h"
#include "support/DebugLog.h"

TMVKZQuery::TMVKZQuery(TDBConnection* connection, QObject* owner) : QObject(owner), connection_(connection) {}

void TMVKZQuery::SetConnection(TDBConnection* connection) {
  Close();
  connection_ = connection;
}

// Changing the SQL closes the open result and forgets the values bound for the previous statement.
void TMVKZQuery::SetSQL(const QString& sql) {
  Close();
  sql_ = sql;
  boundValues_.clear();
}

void TMVKZQuery::Fail(const QString& message, const QString& lead) {
  const ESQLError error(
      message.isEmpty() ? QStringLiteral("Error desconocido al ejecutar la instrucción") : message, lead);
  LogSQLError(error.ClassName(), error.Message(), sql_);
  throw error;
}

namespace {
// SQLITE_BUSY or SQLITE_LOCKED, also as an extended code: another connection holds the file.
bool IsSQLiteLock(const QSqlError& error) {
  bool numeric = false;
  const int code = error.nativeErrorCode().toInt(&numeric);
  // Only the low byte is compared, so extended codes also match: 5 and 6 are the base codes for
  // BUSY and LOCKED.
  return numeric && ((code & 0xff) == 5 || (code & 0xff) == 6);
}
}  // namespace

QString TMVKZQuery::ErrorText(const QSqlError& error) const {
  if (connection_ && !connection_->IsMySQL() && IsSQLiteLock(error)) {
    WriteLog(QStringLiteral("MvkDBUtils.TMVKZQuery: %1 -> %2").arg(connection_->Database(), error.text()));
    return QStringLiteral(
               "Otro programa está usando la base de datos de configuración %1 y no la libera; ciérrelo o "
               "espere a que termine y vuelva a intentarlo.")
        .arg(connection_->Database());
  }
  return error.text();
}

QString TMVKZQuery::DatabaseLead() const {
  if (!connection_) return QString();
  if (!connection_->IsMySQL())
    return QStringLiteral("La base de datos %1 rechazó la operación. Su respuesta fue:")
        .arg(QDir::toNativeSeparators(connection_->Database()));
  const QString where =
      connection_->Database().isEmpty()
          ? connection_->HostName()
          : QStringLiteral("%1 (base de datos %2)").arg(connection_->HostName(), connection_->Database());
  return QStringLiteral("El servidor de base de datos %1 rechazó la operación. Su respuesta fue:").arg(where);
}

void TMVKZQuery::FailOn(const QSqlError& error) {
  const QString text = ErrorText(error);
  // The lead is added only for the database's own text, because the lock message already names the
  // database.
  Fail(text, text == error.text() ? DatabaseLead() : QString());
}

void TMVKZQuery::Run(bool withResult) {
  Close();
  if (!connection_ || !connection_->Connected())
    Fail(QStringLiteral("La conexión a la base de datos no está abierta"));
  query_ = QSqlQuery(connection_->Db());
  if (boundValues_.isEmpty()) {
    if (!query_.exec(sql_)) FailOn(query_.lastError());
  } else {
    if (!query_.prepare(sql_)) FailOn(query_.lastError());
    for (const QVariant& value : boundValues_) query_.addBindValue(value);
    if (!query_.exec()) FailOn(query_.lastError());
  }
  if (!withResult) return;
  // Under MySQL, a statement that should return rows but is not seen as a SELECT is checked
  // further instead of passing as an empty result.
  if (connection_->IsMySQL() && !query_.isSelect()) FailWithoutResult();
  record_ = query_.record();
  active_ = true;
  // first() returning false means there is no row, and FailIfFetchFailed tells an empty result
  // from a failed fetch.
  eof_ = !query_.first();
  if (eof_) FailIfFetchFailed();
}

// The MySQL client forgets that a statement had a result set when the connection drops while the rows
// arrive, and Qt then takes the statement for one without rows: asked again, the server tells why.
void TMVKZQuery::FailWithoutResult() {
  QSqlQuery probe(connection_->Db());
  // If the probe works, the connection is sound, so the statement really returned no rows.
  if (probe.exec(QStringLiteral("SELECT 1")))
    Fail(QStringLiteral("La instrucción no devolvió un conjunto de filas"));
  QString reason = probe.lastError().databaseText().trimmed();
  if (reason.isEmpty()) reason = probe.lastError().text();
  query_ = QSqlQuery();
  Fail(QStringLiteral("La respuesta del servidor se interrumpió: ") + reason);
}

// A row that could not be fetched (a connection lost in the middle of the answer) must not pass for the
// end of the rows.
void TMVKZQuery::FailIfFetchFailed() {
  const QSqlError error = query_.lastError();
  if (error.type() == QSqlError::NoError) return;
  Close();
  Fail(QStringLiteral("La respuesta del servidor se interrumpió: ") + ErrorText(error));
}

void TMVKZQuery::Open() { Run(true); }

void TMVKZQuery::ExecSQL() { Run(false); }

void TMVKZQuery::Close() {
  // Resetting record_ leaves FieldType and FieldIndex with no fields until the next Open.
  if (query_.isActive()) query_.finish();
  record_ = QSqlRecord();
  active_ = false;
  eof_ = true;
}

void TMVKZQuery::Next() {
  if (eof_) return;
  eof_ = !query_.next();
  if (eof_) FailIfFetchFailed();
}

void TMVKZQuery::First() {
  if (!active_) return;
  eof_ = !query_.first();
  if (eof_) FailIfFetchFailed();
}

int TMVKZQuery::RecordCount() {
  if (!active_) return 0;
  // size() is -1 when the driver cannot tell the row count. In that case the rows are walked to
  // the last one and the cursor is put back. For example, at row 3 of 100, last() gives at() 99,
  // the count is 100 and seek(3) returns the cursor. A cursor that was on no row moves to the
  // first, and eof_ follows.
  const int size = query_.size();
  if (size >= 0) return size;
  const int at = query_.at();
  int count = 0;
  if (query_.last()) count = query_.at() + 1;
  if (at >= 0)
    query_.seek(at);
  else
    eof_ = !query_.first();
  return count;
}

TFieldType TMVKZQuery::FieldType(int index) const {
  const QSqlField field = record_.field(index);
  // Qt hands MySQL TIME and DECIMAL columns over as text; their native type tells what they hold.
  if (connection_ && connection_->IsMySQL()) {
    constexpr int kMySqlDecimal = 0, kMySqlTime = 11, kMySqlNewDecimal = 246;
    const int native = field.typeID();
    if (native == kMySqlTime) return TFieldType::ftTime;
    if (native == kMySqlDecimal || native == kMySqlNewDecimal) return TFieldType::ftFloat;
  }
  return FieldTypeForMetaType(field.metaType(), field.length());
}

int TMVKZQuery::FieldIndex(const QString& name) const {
  // The first field whose name matches in any case wins, and -1 is returned when none matches.
  for (int i = 0; i < record_.count(); ++i)
    if (record_.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant TMVKZQuery::Value(const QString& name) const {
  const int index = FieldIndex(name);
  // An unknown name throws instead of returning an invalid value.
  if (index < 0) throw EDatabaseError(QStringLiteral("No se encontró el campo %1").arg(name));
  return query_.value(index);
}
