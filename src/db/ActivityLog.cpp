// The activity log: table ActivityLog of the shared MySQL databases, or of Config.db when the program's
// default connection is its SQLite store. Every statement is one the store's engine runs; a store the
// program may not write in records nothing and says so once in the diagnostic log.
#include <QDir>
#include <QFileInfo>

#include "db/Connection.h"
#include "db/DBError.h"
#include "db/DBSettings.h"
#include "db/DBUtils.h"
#include "db/SqlText.h"
#include "db/VersionGuard.h"
#include "support/DateTime.h"
#include "support/DebugLog.h"
#include "support/ErrorList.h"
#include "support/MvkStrings.h"
#include "support/NetworkIdentity.h"
#include "support/ProcessUser.h"
#include "support/ProgramInfo.h"

namespace {
// The store whose ActivityLog was brought into shape in this run ("" none yet).
QString verifiedStore;

QString StoreOf(const TDBConnection& c) {
  return c.Protocol() + u'|' + c.HostName().toLower() + u'|' + c.Database();
}

const QString kActivityLog = QStringLiteral("ActivityLog");

// The same columns as on MySQL, in SQLite's words.
TDBObjectDefinition SQLiteDefinition() {
  TDBObjectDefinition d;
  d.ObjectName = kActivityLog;
  for (const char* line : {"CREATE TABLE ActivityLog (", "  ID INTEGER PRIMARY KEY AUTOINCREMENT,",
                           "  TS TEXT DEFAULT CURRENT_TIMESTAMP,", "  FechaLocal TEXT,", "  IP TEXT,",
                           "  MAC TEXT,", "  Usuario TEXT,", "  Accion TEXT,", "  Objeto TEXT,",
                           "  IDObjeto INTEGER,", "  Programa TEXT,", "  Version TEXT", ")"})
    d.Add(QLatin1String(line));
  return d;
}

// A SQLite file, and the folder of its journal, that this process may write in.
bool SQLiteStoreWritable(const TDBConnection& c) {
  const QFileInfo file(c.Database());
  if (file.isWritable() && QFileInfo(file.absolutePath()).isWritable()) return true;
  static bool said = false;
  if (!said)
    WriteLog(
        QStringLiteral("MvkDBUtils.RegistraActividad: %1 es de solo lectura; no se registra la actividad")
            .arg(QDir::toNativeSeparators(c.Database())));
  said = true;
  return false;
}

void CreaActivityLogMySQL(TDBConnection& c) {
  TDBObjectDefinition d;
  IniciaTabla(d, kActivityLog, scID | scPrimaryKey | scTS);
  for (const char* line :
       {"FechaLocal datetime default NULL", "IP varchar(200) default NULL", "MAC varchar(200) default NULL",
        "Usuario varchar(200) default NULL", "Accion text default NULL", "Objeto varchar(200) default NULL",
        "IDObjeto int(11) default NULL", "Programa varchar(200) default NULL",
        "Version varchar(50) default NULL"})
    d.Add(QLatin1String(line));
  TerminaDefinicion(d);
  RevisaObjeto(c.HostName(), c.Database(), DBUserName().isEmpty() ? c.User() : DBUserName(),
               DBUserName().isEmpty() ? c.Password() : DBPassword(), d, true, true);
}

// Once per run: the table in shape and, on SQLite, the rows older than two months removed (on MySQL the
// version guard removes them).
void VerifyActivityLog(TDBConnection& c) {
  if (c.IsMySQL()) {
    if (!ExisteTabla(c, c.Database(), kActivityLog)) CreaActivityLog(c);
  } else {
    CreaActivityLog(c);
  }
  verifiedStore = StoreOf(c);
}
}  // namespace

void CreaActivityLog(TDBConnection& c) {
  if (c.IsMySQL()) {
    CreaActivityLogMySQL(c);
    return;
  }
  TDBObjectDefinition d = SQLiteDefinition();
  RevisaTabla(d, c, ExistingTables(c), false);
  EjecutaSQL(&c, QStringLiteral("DELETE FROM ActivityLog WHERE TS < datetime('now', '-2 months')"));
}

qlonglong RegistraActividad(TDBConnection* connection, const QString& accion, const QString& usuario,
                            const QString& objeto, int idObjeto) {
  if (!connection) connection = DefaultConnection();
  if (!connection) throw EDatabaseError(QStringLiteral("No hay una conexión para registrar la actividad"));
  if (!connection->IsMySQL() && !SQLiteStoreWritable(*connection)) return -1;
  const QString user = usuario.isEmpty() ? GetProcessUserName() : usuario;
  if (verifiedStore != StoreOf(*connection)) VerifyActivityLog(*connection);
  const auto literal = [connection](const QString& text) { return SQLLiteralFor(connection, text); };
  QString columns = QStringLiteral("FechaLocal,Usuario, Programa, IP, MAC, Accion, Version");
  QString values = SQLDateTime(TDateTime::Now()) + u',' + literal(user) + u',' + literal(GetProductName()) +
                   u',' + literal(GetPCIP()) + u',' + literal(GetMACAddress()) + u',' + literal(accion) +
                   u',' + literal(GetProgramVersion());
  if (!objeto.isEmpty()) {
    columns += QStringLiteral(",Objeto,IDObjeto");
    values += u',' + literal(objeto) + u',' + QString::number(idObjeto);
  }
  const QString sql =
      QStringLiteral("INSERT INTO ActivityLog (") + columns + QStringLiteral(") VALUES(") + values + u')';
  try {
    return EjecutaSQL(connection, sql);
  } catch (const EDatabaseError&) {
    CreaActivityLog(*connection);
    const qlonglong id = EjecutaSQL(connection, sql);
    verifiedStore = id != -1 ? StoreOf(*connection) : QString();
    return id;
  }
}

void InstallActivityRecorder() {
  SetActivityRecorder([](const QString& action) { RegistraActividad(nullptr, action); });
}
