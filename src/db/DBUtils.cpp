/*
 * Wraps query creation and execution for the rest of the program. NuevoQry falls back to the
 * default connection, and AbrirQry and EjecutaSQL build on it, turning a missing connection into
 * EDatabaseError. The existence checks and CrearBaseDatos run their catalogue statements through
 * those two. The host-level checks log their database errors and answer false, while statement
 * errors from AbrirQry and EjecutaSQL reach the caller. AssignConnections walks a form's query
 * children and acts on each one by its tag.
 */
#include "db/DBUtils.h"

#include <QDir>
#include <QFile>

#include "db/DBError.h"
#include "db/SqlText.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"

namespace {
// Only the leading letters are compared, after trimming; for example, "  insert into t" gives
// "insert", which equals "INSERT" ignoring case.
bool StartsWithWord(const QString& text, QLatin1String word) {
  return text.trimmed().left(word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Failures to open or write are only logged, so a debug or save-to file never stops the statement
// it records. The text is written as UTF-8 and either replaces the file or is appended to it.
void WriteTextFile(const QString& fileName, const QString& text, bool append) {
  QFile file(fileName);
  const auto mode = QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate);
  if (!file.open(mode) || file.write(text.toUtf8()) < 0)
    WriteLog(QStringLiteral("MvkDBUtils: no se pudo escribir el archivo \"%1\": %2")
                 .arg(fileName, file.errorString()));
}

// Creates the DEBUG folder under the home path if it is missing, on every call, then answers the
// full path of the file inside it.
QString DebugFolderFile(const QString& fileName) {
  const QString folder = HomePath(QStringLiteral("DEBUG"));
  QDir().mkpath(folder);
  return folder + u'/' + fileName;
}
}  // namespace

std::unique_ptr<TMVKZQuery> NuevoQry(TDBConnection* connection, QObject* owner) {
  // A null connection falls back to the default one; nullptr is returned only when that is missing
  // as well.
  if (!connection) connection = DefaultConnection();
  if (!connection) {
    WriteLog(QStringLiteral(
        "MvkDBUtils.NuevoQry: Error al crear TMVKZQuery (1) -> EDatabaseError: no hay conexión"));
    return nullptr;
  }
  return std::make_unique<TMVKZQuery>(connection, owner);
}

std::unique_ptr<TMVKZQuery> AbrirQry(TDBConnection* connection, const QString& sql, QObject* owner) {
  return AbrirQry(connection, TBoundStatement(sql), owner);
}

std::unique_ptr<TMVKZQuery> AbrirQry(TDBConnection* connection, const TBoundStatement& statement,
                                     QObject* owner) {
  auto query = NuevoQry(connection, owner);
  // NuevoQry only logs a missing connection, so here it becomes an exception that callers catch
  // along with statement errors.
  if (!query) throw EDatabaseError(QStringLiteral("No hay una conexión para abrir la consulta"));
  query->SetSQL(statement.sql);
  query->SetBoundValues(statement.values);
  query->Open();
  return query;
}

qlonglong EjecutaSQL(TDBConnection* connection, const QString& sql, const QString& saveTo) {
  // The text is saved before execution and replaces the file, so it is kept even when the
  // statement fails.
  if (!saveTo.isEmpty()) WriteTextFile(saveTo, sql, false);
  return EjecutaSQL(connection, TBoundStatement(sql));
}

qlonglong EjecutaSQL(TDBConnection* connection, const TBoundStatement& statement) {
  auto query = NuevoQry(connection);
  if (!query) throw EDatabaseError(QStringLiteral("No hay una conexión para ejecutar la instrucción"));
  const QString& sql = statement.sql;
  query->SetSQL(sql);
  query->SetBoundValues(statement.values);
  query->ExecSQL();
  // INSERT is checked before the driver, so an insert answers its new key on SQLite too. A driver
  // that gives no last-insert value yields an invalid variant, and so 0.
  if (StartsWithWord(sql, QLatin1String("INSERT"))) {
    // The driver's own last-insert value (last_insert_id on MySQL, last_insert_rowid on SQLite).
    const QVariant id = query->LastInsertId();
    return id.isValid() ? id.toLongLong() : 0;
  }
  // Off MySQL, every statement except INSERT answers -1. On MySQL, "UPDATE t SET a = 1" answers
  // the rows affected, while "CREATE ..." answers -1.
  if (!query->Connection()->IsMySQL()) return -1;
  if (StartsWithWord(sql, QLatin1String("UPDATE")) || StartsWithWord(sql, QLatin1String("DELETE")))
    return query->RowsAffected();
  return -1;
}

bool ExisteBaseDatos(TDBConnection& connection, const QString& database) {
  // Off MySQL any name counts as found, because the SQLite file is the one database.
  if (!connection.IsMySQL()) return true;
  auto query = AbrirQry(&connection, QStringLiteral("SHOW DATABASES"));
  for (; !query->Eof(); query->Next())
    if (query->AsString(QStringLiteral("Database")).compare(database, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool ExisteTabla(TDBConnection& connection, const QString& database, const QString& table) {
  if (!connection.IsMySQL()) return ExistingTables(connection).contains(table, Qt::CaseInsensitive);
  // The database is checked first because SHOW TABLES FROM an unknown MySQL database raises an
  // error instead of listing nothing.
  if (!ExisteBaseDatos(connection, database)) return false;
  auto query = AbrirQry(&connection, QStringLiteral("SHOW TABLES FROM ") + QuoteIdentifier(database));
  for (; !query->Eof(); query->Next())
    if (query->Value(0).toString().compare(table, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QStringList ExistingTables(TDBConnection& connection) {
  QStringList tables;
  // On MySQL, plain SHOW TABLES lists the connection's default database; on SQLite, the catalogue
  // lists each table by name.
  auto query =
      AbrirQry(&connection, connection.IsMySQL()
                                ? QStringLiteral("SHOW TABLES")
                                : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
  for (; !query->Eof(); query->Next()) tables << query->Value(0).toString();
  return tables;
}

bool ExisteBaseDatosEnHost(const QString& host, const QString& user, const QString& password,
                           const QString& database) {
  try {
    // No default database: the server-level question must not depend on how it spells "mysql".
    auto connection = NuevaConeccion(host, QString(), user, password);
    // A null connection answers false. An EDatabaseError from connecting or querying is logged and
    // also answers false, while other exceptions pass on to the caller.
    return connection && ExisteBaseDatos(*connection, database);
  } catch (const EDatabaseError& e) {
    WriteLog(QStringLiteral("MvkDBUtils.ExisteBaseDatosEnHost -> %1").arg(e.Describe()));
    return false;
  }
}

bool ExisteTablaEnHost(const QString& host, const QString& database, const QString& user,
                       const QString& table, const QString& password) {
  // The database is checked on a connection of its own first, because the connection below names
  // it as its default database.
  if (!ExisteBaseDatosEnHost(host, user, password, database)) return false;
  try {
    TDBConnection connection(kProtocolMySQL);
    QString error;
    // A connection that cannot be configured answers false; the error text it fills is not passed
    // on.
    if (!ConfigurarConeccion(connection, host, database, error, password, user)) return false;
    auto query = AbrirQry(&connection, QStringLiteral("show tables from ") + QuoteIdentifier(database));
    for (; !query->Eof(); query->Next())
      if (query->Value(0).toString().compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
  } catch (const EDatabaseError& e) {
    WriteLog(QStringLiteral("MvkDBUtils.ExisteTablaEnHost -> %1").arg(e.Describe()));
    return false;
  }
}

bool CrearBaseDatos(TDBConnection& connection, const QString& database, QString& errorText,
                    const QString& collation) {
  QString sql = QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + QuoteIdentifier(database);
  // The collation is appended exactly as given, so the caller supplies its quotes.
  if (!collation.isEmpty()) sql += QStringLiteral(" COLLATE ") + collation;
  const QString script =
      IsDebugMode() ? DebugFolderFile(QStringLiteral("CreateDatabase_%1.sql").arg(database)) : QString();
  if (!script.isEmpty()) WriteTextFile(script, sql, false);
  try {
    EjecutaSQL(&connection, sql);
    return true;
  } catch (const EDatabaseError& e) {
    // Earlier text in errorText is kept and the new failure follows a line break, so one string
    // can gather several failures.
    if (!errorText.isEmpty()) errorText += QStringLiteral("\n\r");
    errorText += e.Describe();
    // In debug mode the failure's class and message are appended to the same script file, after
    // the statement.
    if (!script.isEmpty())
      WriteTextFile(script, QStringLiteral("\r\n\r\n%1\r\n%2").arg(e.ClassName(), e.Message()), true);
    return false;
  }
}

void AssignConnections(TDBConnection* connection, QObject* form) {
  const auto queries = form->findChildren<TMVKZQuery*>();
  // Tags 0 and 1 receive the connection, tag 2 keeps its own and other tags are left alone. Every
  // query is reassigned in this first pass before any is opened in the second.
  for (TMVKZQuery* query : queries) {
    if ((query->Tag() == 0 || query->Tag() == 1) && query->Connection() != connection)
      query->SetConnection(connection);
  }
  for (TMVKZQuery* query : queries) {
    if (query->Tag() != 0 && query->Tag() != 2) continue;
    // Queries with no connection, or with a closed one, are skipped without a log. An open that
    // raises is logged, and the remaining queries are still opened.
    if (!query->Connection() || !query->Connection()->Connected()) continue;
    try {
      query->Open();
    } catch (const EDatabaseError& e) {
      WriteLog(
          QStringLiteral(
              "TFrmBtnPanelBase.AssignConnections: No se puedo abrir el dataset %1:%2\r\n    %3\r\n    %4")
              .arg(form->objectName(), query->objectName(), e.ClassName(), e.Message()),
          -1, true, true);
    }
  }
}
