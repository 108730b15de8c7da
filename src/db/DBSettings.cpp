/*
 * Reads the MySQL connection settings and keeps the password in the system keyring through
 * QtKeychain. On each call the environment variables are checked before the INI or the keyring.
 * Each keyring read or write runs one blocking job that waits in a local event loop. A keyring
 * read is handed to the main thread when the caller runs on a thread that has a channel.
 */
#include "db/DBSettings.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

#include "support/DebugLog.h"
#include "support/IniFile.h"
#include "support/MainThreadChannel.h"
#include "support/ProgramInfo.h"

namespace {
const QString kKeyringService = QStringLiteral("Clarigos");

// Keyring entries share one service and are keyed per user; for example, user "admin" is stored
// under "mysql/admin".
QString KeyringKey(const QString& user) { return QStringLiteral("mysql/") + user; }

QString IniValue(const QString& key) {
  return TIniFile(GetIniFileName()).ReadString(QStringLiteral("MYSQL"), key);
}

// Runs a keychain job to its end; the job reports back through the event loop.
void RunJob(QKeychain::Job& job) {
  // The job lives on the caller's stack, so it must not delete itself when it finishes. With the
  // fallback turned off, the library cannot keep the password anywhere but the keyring.
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
}
}  // namespace

int DBConnectTimeoutSeconds() {
  const int seconds = TIniFile(GetIniFileName())
                          .ReadInteger(QStringLiteral("MYSQL"), QStringLiteral("TimeoutConexion"),
                                       kDefaultConnectTimeoutSeconds);
  // Zero or a negative value, such as "TimeoutConexion=0", falls back to the default of 3 seconds.
  return seconds > 0 ? seconds : kDefaultConnectTimeoutSeconds;
}

QString DBUserName() {
  if (qEnvironmentVariableIsSet("CLARIGOS_DB_USER")) return qEnvironmentVariable("CLARIGOS_DB_USER");
  return IniValue(QStringLiteral("Usuario"));
}

QString DBPassword() {
  if (qEnvironmentVariableIsSet("CLARIGOS_DB_PASSWORD")) return qEnvironmentVariable("CLARIGOS_DB_PASSWORD");
  // The keyring answers through an event loop: a worker thread asks the main thread for it.
  if (CurrentThreadChannel()) return OnMainThread(QString(), [] { return DBPassword(); });
  const QString user = DBUserName();
  // Without a user there is no entry name to look up, so the answer is empty and the keyring is
  // not asked.
  if (user.isEmpty()) return QString();
  QKeychain::ReadPasswordJob job(kKeyringService);
  job.setKey(KeyringKey(user));
  RunJob(job);
  // A missing entry is an ordinary empty answer and is not logged; any other failure is logged and
  // also answers empty.
  if (job.error() == QKeychain::NoError) return job.textData();
  if (job.error() != QKeychain::EntryNotFound)
    WriteLog(QStringLiteral("DBSettings.DBPassword: no se pudo leer el llavero del sistema -> %1")
                 .arg(job.errorString()));
  return QString();
}

bool StoreDBPassword(const QString& user, const QString& password, QString& errorText) {
  QKeychain::WritePasswordJob job(kKeyringService);
  job.setKey(KeyringKey(user));
  job.setTextData(password);
  RunJob(job);
  if (job.error() == QKeychain::NoError) return true;
  WriteLog(
      QStringLiteral("DBSettings.StoreDBPassword: no se pudo guardar en el llavero del sistema -> %1 (%2)")
          .arg(job.errorString())
          .arg(job.error()));
  // A denial gets its own sentence, and every other failure is read as a session with no keyring.
  // In both cases errorText is overwritten first and the advice about the environment variables is
  // appended after it.
  switch (job.error()) {
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
      errorText = QStringLiteral("El llavero del sistema no permitió guardar la contraseña.");
      break;
    default:
      // Without a keyring service the library says little more than "Unknown error".
      errorText = QStringLiteral(
                      "No hay un llavero del sistema disponible en esta sesión (el llavero "
                      "respondió: %1).")
                      .arg(job.errorString());
      break;
  }
  errorText += QStringLiteral(
      " Sin llavero, indique el usuario y la contraseña en las variables de entorno CLARIGOS_DB_USER y "
      "CLARIGOS_DB_PASSWORD de la sesión que ejecuta Clarigos.");
  return false;
}
