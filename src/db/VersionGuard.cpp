/*
 * Keeps shared MySQL databases from being used by a program older than the one that last recorded
 * itself there. VersionDB reads this program's version from the version table, records it on first
 * use, and caches the answer per host and database. RevisaVersionPrograma compares that answer
 * with the running version; for an older program it asks the user to close, or to revert the
 * database with a code checked against a salted hash in the INI file. Terminate sets a flag that
 * makes later checks fail at once, and ReiniciaVersionDB clears the cache so the next VersionDB
 * reads the table again.
 */
#include "db/VersionGuard.h"

#include <QCoreApplication>

#include "db/Connection.h"
#include "db/DBError.h"
#include "db/DBUtils.h"
#include "support/IniFile.h"
#include "support/MvkStrings.h"
#include "support/ProgramInfo.h"
#include "support/SaltedHash.h"
#include "support/UserInteraction.h"

namespace {
// One cached answer for the last host and database read; "-2" means nothing is cached, while "-1"
// is a stored answer meaning no version is recorded.
struct TVersionCache {
  QString version = QStringLiteral("-2");
  QString host;
  QString database;
} cache;
bool terminating = false;

const QString kVersionTable = QStringLiteral("VersionesProgramas");
const QString kRevertSection = QStringLiteral("CONFIG");
const QString kRevertKey = QStringLiteral("CodigoReversion");

QString ConnectionDatabase(TDBConnection& c, const QString& database) {
  return database.isEmpty() ? c.Database() : database;
}

// onClose gets 0 before the flag is set and the event loop is asked to quit; quit returns, so
// callers still answer false themselves.
void Terminate(const TOnClose& onClose) {
  if (onClose) onClose(0);
  terminating = true;
  QCoreApplication::quit();
}

}  // namespace

void ReiniciaVersionDB() { cache = TVersionCache(); }
bool ProgramTerminating() { return terminating; }

bool SetRevertCode(const QString& code, QString& errorText) {
  TIniFile ini(GetIniFileName());
  // Only the salted hash of the code is written; CheckRevertCode compares a typed code against it.
  if (ini.WriteString(kRevertSection, kRevertKey, SaltedHash(code))) return true;
  errorText = ini.ErrorString();
  return false;
}

bool CheckRevertCode(const QString& code) {
  return MatchesSaltedHash(TIniFile(GetIniFileName()).ReadString(kRevertSection, kRevertKey), code);
}

QString VersionDB(TDBConnection& c, const QString& requested) {
  const QString database = ConnectionDatabase(c, requested);
  // A database other than the connection's own is addressed as database.table; the connection's
  // own uses the bare table name.
  const QString table = database.compare(c.Database(), Qt::CaseInsensitive) != 0
                            ? database + u'.' + kVersionTable
                            : kVersionTable;
  // A cached version is reused only for the same host and database, both compared without case.
  if (cache.version != QLatin1String("-2") && cache.host.compare(c.HostName(), Qt::CaseInsensitive) == 0 &&
      cache.database.compare(database, Qt::CaseInsensitive) == 0)
    return cache.version;
  // The cache keys are set before the reads below, so a later call for the same pair gets whatever
  // version this call stores.
  cache.host = c.HostName();
  cache.database = database;
  QString error;
  // Creates the database and the version table when they are missing, so the first program ever to
  // connect finds an empty table.
  CrearBaseDatos(c, database, error, QStringLiteral("'utf8_general_ci'"));
  EjecutaSQL(&c, QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table + QStringLiteral(" ( \r\n") +
                     QStringLiteral("`ID` int(10) unsigned NOT NULL auto_increment,     \r\n"
                                    "`Programa` varchar(100) default NULL,              \r\n"
                                    "`Version` varchar(20) default NULL,                \r\n"
                                    "PRIMARY KEY  (`ID`)                                \r\n"
                                    ") ENGINE=MyISAM;                                   \r\n"));
  AddKnownTable(kVersionTable);
  AddKnownTable(QStringLiteral("ActivityLog"));
  // Rows whose day lies more than two months back are purged on every read not served from the
  // cache.
  if (ExisteTabla(c, database, QStringLiteral("ActivityLog")))
    EjecutaSQL(&c, QStringLiteral("DELETE FROM ") + database +
                       QStringLiteral(".ActivityLog WHERE DATE(TS) < DATE_SUB(NOW(), INTERVAL 2 MONTH)"));
  const QString program = SQLQuoted(GetProductName());
  auto q =
      AbrirQry(&c, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE Programa = ") + program);
  // With no row for this program, "-1" is cached and a row without a version is inserted, which
  // the update below then fills in.
  if (q->Eof()) {
    cache.version = QStringLiteral("-1");
    EjecutaSQL(
        &c, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (Programa) VALUES (") + program + u')');
  } else {
    const QVariant v = q->Value(QStringLiteral("Version"));
    cache.version = v.isNull() ? QStringLiteral("-1") : v.toString();
  }
  // The recorded version is raised to the running one unless CompareVersions finds it later. The
  // cache keeps the value read before the update: with nothing recorded, this call still answers
  // "-1".
  if (CompareVersions(cache.version, GetProgramVersion(), 2) <= 0)
    EjecutaSQL(&c, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Version = ") +
                       SQLQuoted(GetProgramVersion()) + QStringLiteral(" WHERE Programa = ") + program);
  return cache.version;
}

bool RevisaVersionPrograma(TDBConnection& c, const QString& requested, bool skip, const TOnClose& onClose) {
  if (skip) return true;
  if (terminating) return false;
  const QString database = ConnectionDatabase(c, requested);
  const QString stored = VersionDB(c, database);
  const QString running = GetProgramVersion();
  // VersionDB answers the value read before its own update, so a first use ("-1") or an older
  // record lets the schema check go on (true); an equal version means nothing to do (false).
  const int order = CompareVersions(running, stored, 2);
  if (order == 0) return false;
  if (order > 0) return true;
  const QString text =
      QStringLiteral(
          "La base de datos '%1' en '%2' ya fue accesada por un programa con la version %3, que es mas "
          "reciente que la que se está usando actualmente (%4).\r\n")
          .arg(database, c.HostName(), stored, running) +
      QStringLiteral(
          "Para evitar dañar la base de datos, el programa debe cerrarse.\r\n\r\n"
          "Presione Aceptar para cerrar el programa, Ignorar para revertir la base de datos a esta "
          "version del programa (Requiere contraseña).");
  // A true answer from Choose ends the program; otherwise the user is asked for the revert code.
  if (Interaction().Choose(TMessageKind::Error, text, QStringLiteral("Error"), QStringLiteral("Aceptar"),
                           QStringLiteral("Ignorar"))) {
    Terminate(onClose);
    return false;
  }
  QString code;
  if (Interaction().InputPassword(QStringLiteral("Contraseña"), QStringLiteral("Ingrese la contraseña"),
                                  code) &&
      CheckRevertCode(code)) {
    const QString table = database.compare(c.Database(), Qt::CaseInsensitive) != 0
                              ? database + u'.' + kVersionTable
                              : kVersionTable;
    // The record is set back to 0 and the cache cleared, so the next VersionDB reads the reverted
    // value from the table instead of the old cached one.
    EjecutaSQL(&c, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Version = 0 WHERE Programa = ") +
                       SQLQuoted(GetProductName()));
    ReiniciaVersionDB();
    return true;
  }
  Interaction().ShowMessage(TMessageKind::Error, QStringLiteral("Contraseña equivocada"));
  Terminate(onClose);
  return false;
}

bool RevisaVersionEnHost(const QString& host, const QString& database, const QString& user,
                         const QString& password, const TOnClose& onClose, bool skip) {
  // A failed connection raises ESQLError instead of answering false, so false keeps the meaning
  // that the check is to stop.
  auto c = NuevaConeccion(host, database, user, password);
  if (!c)
    throw ESQLError(
        QStringLiteral("No fue posible conectarse a la base de datos %1 en %2").arg(database, host));
  return RevisaVersionPrograma(*c, database, skip, onClose);
}
