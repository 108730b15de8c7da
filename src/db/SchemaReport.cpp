/*
 * Records schema statements that fail. WriteSchemaScript saves the statement and the error
 * description to one file in the DEBUG home folder, overwriting any earlier file of that name.
 * RunOrReport runs one statement and turns a database error into a log entry, a saved script, an
 * on-screen message and a false result.
 */
#include "db/SchemaReport.h"

#include <QDir>
#include <QFile>

#include "db/DBError.h"
#include "db/DBUtils.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"
#include "support/UserInteraction.h"

namespace {
const QString kCRLF = QStringLiteral("\r\n");
}

void WriteSchemaScript(const QString& script, const QString& sql, const EDatabaseError& e) {
  const QString folder = HomePath(QStringLiteral("DEBUG"));
  QDir().mkpath(folder);
  QFile file(folder + u'/' + script + QStringLiteral(".sql"));
  const QString text = sql + kCRLF + kCRLF + e.Describe() + kCRLF;
  // A file that cannot be opened or written is only logged, not raised, so the original error is
  // still the one reported.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
    WriteLog(QStringLiteral("RevisaDBMySQL: no se pudo escribir el script \"%1\": %2")
                 .arg(file.fileName(), file.errorString()));
}

bool RunOrReport(TDBConnection& c, const QString& sql, const QString& script, const QString& message) {
  try {
    EjecutaSQL(&c, sql);
    return true;
  } catch (const EDatabaseError& e) {
    WriteLog(QStringLiteral("RevisaDBMySQL: %1 -> %2").arg(message, e.Describe()));
    WriteSchemaScript(script, sql, e);
    Interaction().ShowMessage(TMessageKind::Error,
                              message + QStringLiteral("\r\nError: ") + e.ClassName() + kCRLF + e.Message());
    return false;
  }
}
