#include "db/Query.h"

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

void TMVKZQuery::SetSQL(const QString& sql) {
  Close();
  sql_ = sql;
  boundValues_.clear();
}

void TMVKZQuery::Fail(const QString& message) {
  const ESQLError error(message.isEmpty() ? QStringLiteral("Error desconocido al ejecutar la instrucción")
                                          : message);
  LogSQLError(error.ClassName(), error.Message(), sql_);
  throw error;
}

void TMVKZQuery::Run(bool withResult) {
  Close();
  if (!connection_ || !connection_->Connected())
    Fail(QStringLiteral("La conexión a la base de datos no está abierta"));
  query_ = QSqlQuery(connection_->Db());
  if (boundValues_.isEmpty()) {
    if (!query_.exec(sql_)) Fail(query_.lastError().text());
  } else {
    if (!query_.prepare(sql_)) Fail(query_.lastError().text());
    for (const QVariant& value : boundValues_) query_.addBindValue(value);
    if (!query_.exec()) Fail(query_.lastError().text());
  }
  if (!withResult) return;
  record_ = query_.record();
  active_ = true;
  eof_ = !query_.first();
}

void TMVKZQuery::Open() { Run(true); }

void TMVKZQuery::ExecSQL() { Run(false); }

void TMVKZQuery::Close() {
  if (query_.isActive()) query_.finish();
  record_ = QSqlRecord();
  active_ = false;
  eof_ = true;
}

void TMVKZQuery::Next() {
  if (!eof_) eof_ = !query_.next();
}

void TMVKZQuery::First() {
  if (active_) eof_ = !query_.first();
}

int TMVKZQuery::RecordCount() {
  if (!active_) return 0;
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
  for (int i = 0; i < record_.count(); ++i)
    if (record_.fieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant TMVKZQuery::Value(const QString& name) const {
  const int index = FieldIndex(name);
  if (index < 0) throw EDatabaseError(QStringLiteral("No se encontró el campo %1").arg(name));
  return query_.value(index);
}
