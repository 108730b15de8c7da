#pragma once
// The program-version guard of shared MySQL databases (table VersionesProgramas) and the activity log.
#include <QString>

#include "db/SchemaEngine.h"

class TDBConnection;

// The version recorded for this program in database (the connection's own when empty); "-1" when none.
// The first read of a database in a run also purges ActivityLog rows older than two months.
QString VersionDB(TDBConnection& connection, const QString& database);
// True when the schema check is to go on (first use, or a newer program than the one recorded).
bool RevisaVersionPrograma(TDBConnection& connection, const QString& database, bool skip,
                           const TOnClose& onClose = {});
bool RevisaVersionEnHost(const QString& host, const QString& database, const QString& user,
                         const QString& password, const TOnClose& onClose = {}, bool skip = false);
void ReiniciaVersionDB();

// Set when the guard asked the program to end; later guards answer false at once.
bool ProgramTerminating();

// The revert code, kept in the INI only as a salted hash ("CONFIG"/"CodigoReversion").
// SetRevertCode is false, with the reason, when the INI cannot be written.
bool SetRevertCode(const QString& code, QString& errorText);
bool CheckRevertCode(const QString& code);

// Adds an ActivityLog row (creating the table when needed) on the connection (the default one when none
// is given), MySQL or SQLite; answers the new ID, or -1 when the SQLite file may not be written. Without
// a user, the row names the account the program runs under.
qlonglong RegistraActividad(TDBConnection* connection, const QString& accion,
                            const QString& usuario = QString(), const QString& objeto = QString(),
                            int idObjeto = 0);
// Brings ActivityLog into shape: on MySQL with the schema engine on the connection's host and database;
// on SQLite in the file itself, then its rows older than two months are removed.
void CreaActivityLog(TDBConnection& connection);
// Makes the error lists (support/ErrorList.h) record what the user was shown in ActivityLog, on the
// default connection. The programs call it at start.
void InstallActivityRecorder();
