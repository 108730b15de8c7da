/*
 * Each TDBConnection owns one named Qt SQL connection: the constructor registers a driver chosen
 * from the protocol text under a name unique to the process, and the destructor closes and removes
 * it. The settings live in the object's fields and are applied to the QSqlDatabase, looked up by
 * name each time, only when Connect runs. After opening, a MySQL connection reads its session's
 * sql_mode and a SQLite one gets its extra functions. NuevaConeccion and ConfigurarConeccion build
 * or reconfigure MySQL connections, turning connect errors into a null or false result and logging
 * each one.
 */
#include "db/Connection.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "db/DBError.h"
#include "db/DBSettings.h"
#include "db/SQLiteFunctions.h"
#include "support/DebugLog.h"

namespace {
TDBConnection* defaultConnection = nullptr;

// Any protocol not starting with "sqlite" (in any case) gets the MySQL driver, so "mysql-5" and an
// empty text both give QMYSQL.
QString DriverFor(const QString& protocol) {
  return protocol.startsWith(QLatin1String("sqlite"), Qt::CaseInsensitive) ? QStringLiteral("QSQLITE")
                                                                           : QStringLiteral("QMYSQL");
}

// Qt keys connections by name across the whole process, so each object needs its own; the atomic
// counter keeps names distinct between threads, starting at "clarigos-db-1".
QString NewConnectionName() {
  static std::atomic<int> counter{0};
  return QStringLiteral("clarigos-db-%1").arg(++counter);
}
}  // namespace

// Only a single colon past the first character splits off a port: "db:3307" gives "db" and 3307.
// "fe80::1" has two colons and stays whole; "db:abc" and "db:70000" keep the full text as host,
// with port 3306.
void SplitHostPort(const QString& hostText, QString& host, int& port) {
  host = hostText.trimmed();
  port = kDefaultMySQLPort;
  const int colon = host.lastIndexOf(u':');
  if (colon <= 0 || host.indexOf(u':') != colon) return;  // none, or an IPv6 address
  bool ok = false;
  const int p = host.mid(colon + 1).toInt(&ok);
  if (!ok || p <= 0 || p > 65535) return;
  port = p;
  host.truncate(colon);
}

TDBConnection::TDBConnection(const QString& protocol) : name_(NewConnectionName()), protocol_(protocol) {
  CreateDriver();
}

// The inner scope drops the local QSqlDatabase copy before removeDatabase, which Qt warns about
// while copies of the connection still exist.
TDBConnection::~TDBConnection() {
  {
    QSqlDatabase db = Db();
    if (db.isOpen()) db.close();
  }
  if (defaultConnection == this) defaultConnection = nullptr;
  QSqlDatabase::removeDatabase(name_);
}

void TDBConnection::CreateDriver() { QSqlDatabase::addDatabase(DriverFor(protocol_), name_); }

// A change within the same driver, e.g. between two "sqlite" protocols, only records the text. A
// driver change re-registers under the same name, which drops the old driver's settings; Connect
// sets them again from the fields.
void TDBConnection::SetProtocol(const QString& protocol) {
  if (protocol.compare(protocol_, Qt::CaseInsensitive) == 0) return;
  const bool sameDriver = DriverFor(protocol) == DriverFor(protocol_);
  protocol_ = protocol;
  if (sameDriver) return;
  Disconnect();
  QSqlDatabase::removeDatabase(name_);
  CreateDriver();
}

void TDBConnection::SetHostName(const QString& host) { host_ = host; }
void TDBConnection::SetDatabase(const QString& database) { database_ = database; }
void TDBConnection::SetUser(const QString& user) { user_ = user; }
void TDBConnection::SetPassword(const QString& password) { password_ = password; }

void TDBConnection::Connect() {
  QSqlDatabase db = Db();
  // Closing first lets a reconnect take settings changed since the last open.
  if (db.isOpen()) db.close();
  // SQLite uses only database_, as the file path; host, port and credentials apply to MySQL.
  if (IsMySQL()) {
    QString host;
    int port = kDefaultMySQLPort;
    SplitHostPort(host_, host, port);
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user_);
    db.setPassword(password_);
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(DBConnectTimeoutSeconds()));
  }
  db.setDatabaseName(database_);
  if (!db.open()) {
    const QSqlError error = db.lastError();
    QString message = error.databaseText().trimmed();
    if (message.isEmpty()) message = error.text().trimmed();
    if (message.isEmpty()) throw ESQLError(QStringLiteral("No se pudo abrir la conexión"));
    throw ESQLError(message, IsMySQL()
                                 ? QStringLiteral("No fue posible conectarse al servidor de base de datos "
                                                  "%1. Su respuesta fue:")
                                       .arg(host_)
                                 : QStringLiteral("No fue posible abrir la base de datos %1. Su "
                                                  "respuesta fue:")
                                       .arg(QDir::toNativeSeparators(database_)));
  }
  if (IsMySQL()) {
    ReadSessionMode(db);
    return;
  }
  // A SQLite connection that cannot get its functions is closed again, so Connected() answers
  // false instead of leaving it half prepared.
  try {
    RegisterSQLiteFunctions(db);
  } catch (const EDatabaseError&) {
    db.close();
    throw;
  }
}

void TDBConnection::ReadSessionMode(const QSqlDatabase& db) {
  QSqlQuery mode(db);
  if (!mode.exec(QStringLiteral("SELECT @@SESSION.sql_mode")) || !mode.next()) {
    const QString reason = mode.lastError().text();
    // The failed query is released before Disconnect closes the database it ran on.
    mode = QSqlQuery();
    Disconnect();
    throw ESQLError(QStringLiteral("No se pudo leer el modo SQL de la sesión: ") + reason);
  }
  noBackslashEscapes_ =
      mode.value(0).toString().contains(QLatin1String("NO_BACKSLASH_ESCAPES"), Qt::CaseInsensitive);
}

void TDBConnection::Disconnect() {
  QSqlDatabase db = Db();
  if (db.isOpen()) db.close();
}

bool TDBConnection::Connected() const { return Db().isOpen(); }

namespace {
// Adds the driver's text when there is any: "No se pudo iniciar la transacción: <reason>".
[[noreturn]] void RaiseDriverError(const QSqlDatabase& db, const QString& what) {
  const QString reason = db.lastError().text().trimmed();
  throw ESQLError(reason.isEmpty() ? what : what + QStringLiteral(": ") + reason);
}
}  // namespace

void TDBConnection::StartTransaction() {
  QSqlDatabase db = Db();
  if (!db.transaction()) RaiseDriverError(db, QStringLiteral("No se pudo iniciar la transacción"));
}

void TDBConnection::Commit() {
  QSqlDatabase db = Db();
  if (!db.commit()) RaiseDriverError(db, QStringLiteral("No se pudo confirmar la transacción"));
}

void TDBConnection::Rollback() {
  QSqlDatabase db = Db();
  if (!db.rollback())
    WriteLog(QStringLiteral("MvkDBUtils.Rollback: no se pudo deshacer la transacción: ") +
             db.lastError().text());
}

void SetDefaultConnection(TDBConnection* connection) { defaultConnection = connection; }
TDBConnection* DefaultConnection() { return defaultConnection; }

std::unique_ptr<TDBConnection> NuevaConeccion(const QString& host, const QString& database,
                                              const QString& user, const QString& password, QString* reason,
                                              const std::function<bool(int attempt)>& beforeAttempt) {
  // Each attempt builds a fresh connection object; beforeAttempt hears 1 to kConnectAttempts,
  // while the log shows the count from 0. Each failure overwrites reason, so it keeps the last
  // one.
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    if (beforeAttempt && !beforeAttempt(attempt + 1)) return nullptr;
    try {
      auto connection = std::make_unique<TDBConnection>(kProtocolMySQL);
      connection->SetHostName(host);
      connection->SetDatabase(database);
      connection->SetUser(user);
      connection->SetPassword(password);
      connection->Connect();
      return connection;
    } catch (const EDatabaseError& e) {
      WriteLog(QStringLiteral("MvkDBUtils.NuevaConeccion: Error al conectarse(%1) -> %2")
                   .arg(attempt)
                   .arg(e.Describe()));
      if (reason) *reason = e.Message();
    }
  }
  return nullptr;
}

bool ConfigurarConeccion(TDBConnection& connection, const QString& host, const QString& database,
                         QString& errorText, const QString& password, const QString& user) {
  // Every field but the password is compared case-insensitively. The protocol is forced to MySQL
  // whatever it was.
  bool changed = false;
  auto differs = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) != 0; };
  if (differs(connection.Protocol(), kProtocolMySQL)) {
    connection.SetProtocol(kProtocolMySQL);
    changed = true;
  }
  if (differs(connection.HostName(), host)) {
    connection.SetHostName(host);
    changed = true;
  }
  if (differs(connection.Database(), database)) {
    connection.SetDatabase(database);
    changed = true;
  }
  if (differs(connection.User(), user)) {
    connection.SetUser(user);
    changed = true;
  }
  if (connection.Password() != password) {
    connection.SetPassword(password);
    changed = true;
  }
  // A connection that is open and unchanged is kept as it is; otherwise it is always closed and
  // reopened.
  if (!changed && connection.Connected()) return true;
  try {
    connection.Disconnect();
    connection.Connect();
    return true;
  } catch (const EDatabaseError& e) {
    // Messages already in errorText are kept, joined to the new one by "\n\r".
    if (!errorText.isEmpty()) errorText += QStringLiteral("\n\r");
    errorText += e.Message();
    WriteLog(QStringLiteral("MvkDBUtils.ConfigurarConeccion: %1").arg(e.Describe()));
    return false;
  }
}
