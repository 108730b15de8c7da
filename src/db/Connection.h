#pragma once
// A database connection owned by one object (MySQL "mysql-5" or SQLite "sqlite-3" over Qt SQL), the
// process-wide default connection, and the connect routines with their retries.
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

inline const QString kProtocolMySQL = QStringLiteral("mysql-5");
inline const QString kProtocolSQLite = QStringLiteral("sqlite-3");
inline constexpr int kDefaultMySQLPort = 3306;
inline constexpr int kConnectAttempts = 11;  // of NuevaConeccion

class TDBConnection {
 public:
  explicit TDBConnection(const QString& protocol = kProtocolMySQL);
  ~TDBConnection();
  TDBConnection(const TDBConnection&) = delete;
  TDBConnection& operator=(const TDBConnection&) = delete;

  QString Protocol() const { return protocol_; }
  void SetProtocol(const QString& protocol);  // disconnects when the driver changes
  bool IsMySQL() const { return protocol_.startsWith(QLatin1String("mysql"), Qt::CaseInsensitive); }

  // The host text as given; "name:port" selects another port than 3306.
  QString HostName() const { return host_; }
  void SetHostName(const QString& host);
  QString Database() const { return database_; }
  void SetDatabase(const QString& database);
  QString User() const { return user_; }
  void SetUser(const QString& user);
  QString Password() const { return password_; }
  void SetPassword(const QString& password);

  // Connects with the current settings; raises ESQLError with the server's reason (the driver's text
  // when the server gave none). A SQLite connection gets the functions of SQLiteFunctions.h; a MySQL
  // connection learns its session's sql_mode (NoBackslashEscapes).
  void Connect();
  void Disconnect();
  bool Connected() const;

  // Transactions; StartTransaction and Commit raise ESQLError with the driver's reason. Rollback never
  // raises (a failure is logged): it runs while another error is being handled.
  void StartTransaction();
  void Commit();
  void Rollback();

  // Whether the MySQL session reads backslashes as plain characters (sql_mode NO_BACKSLASH_ESCAPES), so
  // that text literals must not escape with them. Known once connected.
  bool NoBackslashEscapes() const { return noBackslashEscapes_; }

  QSqlDatabase Db() const { return QSqlDatabase::database(name_, false); }
  QString ConnectionName() const { return name_; }

 private:
  void CreateDriver();
  void ReadSessionMode(const QSqlDatabase& db);

  QString name_;
  QString protocol_;
  QString host_;
  QString database_;
  QString user_;
  QString password_;
  bool noBackslashEscapes_ = false;
};

// Splits "host:port" (the port when the text after the last colon is a number), else port 3306.
void SplitHostPort(const QString& hostText, QString& host, int& port);

// The connection used by routines that are given none (the Config.db connection in the program).
void SetDefaultConnection(TDBConnection* connection);
TDBConnection* DefaultConnection();

// A new connected MySQL connection, or nullptr after 11 failed attempts (each one logged; the last
// one's reason, the server's own text where it gave one, in reason when given). beforeAttempt, when
// given, is told each attempt's number (1 to 11) before it starts; answering false gives up at once.
std::unique_ptr<TDBConnection> NuevaConeccion(const QString& host, const QString& database,
                                              const QString& user, const QString& password,
                                              QString* reason = nullptr,
                                              const std::function<bool(int attempt)>& beforeAttempt = {});

// Brings a connection to the given MySQL host/database/user/password, reconnecting only when something
// changed or it is not connected. On failure appends the error to errorText and answers false.
bool ConfigurarConeccion(TDBConnection& connection, const QString& host, const QString& database,
                         QString& errorText, const QString& password, const QString& user);
