#include "db/SchemaSQLite.h"

#include <QRegularExpression>
#include <QStringList>

#include "db/DBUtils.h"
#include "db/SchemaEngine.h"
#include "db/SchemaReport.h"
#include "support/DebugLog.h"

namespace {
// Strips any run of backquotes, double quotes, brackets and single quotes from both ends, so
// "[Name]" gives "Name"; a name made only of such characters gives the empty text.
QString Unquoted(QString name) {
  static const QString quotes = QStringLiteral("`\"[]'");
  while (!name.isEmpty() && quotes.contains(name.front())) name.remove(0, 1);
  while (!name.isEmpty() && quotes.contains(name.back())) name.chop(1);
  return name;
}

// A column line, as opposed to the CREATE line, the closing parenthesis and table constraints.
bool IsColumnLine(const QString& line, QString& name) {
  if (line.isEmpty() || line.startsWith(u')') ||
      line.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive))
    return false;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  // The first word, split at any whitespace: for "`Fecha` DATETIME NOT NULL" it is "`Fecha`",
  // which Unquoted turns into Fecha.
  const QString first = line.section(blanks, 0, 0);
  for (const char* word : {"PRIMARY", "UNIQUE", "CHECK", "FOREIGN", "CONSTRAINT", "INDEX", "KEY"})
    if (first.compare(QLatin1String(word), Qt::CaseInsensitive) == 0) return false;
  name = Unquoted(first);
  return !name.isEmpty();
}

// SQLite adds no column whose default is the current time: such a column is added without it, and the
// rows already there keep no time (it is not known).
QString AddableColumn(const QString& line, const QString& name, const QString& table) {
  static const QRegularExpression now(QStringLiteral("\\s+DEFAULT\\s+CURRENT_(TIMESTAMP|DATE|TIME)\\b"),
                                      QRegularExpression::CaseInsensitiveOption);
  QString addable = line;
  // remove changes addable in place and returns it, so the result differs from line only when a
  // current-time default was taken out, and only then is the loss logged.
  if (addable.remove(now) != line)
    WriteLog(QStringLiteral("RevisaDBMySQL: la columna %1 de la tabla %2 se agrega sin su valor por omisión "
                            "(la hora actual), que SQLite no admite al agregar una columna")
                 .arg(name, table));
  return addable;
}
}  // namespace

void AddMissingSQLiteColumns(const TDBObjectDefinition& definition, TDBConnection& c, const QString& table) {
  QStringList present;
  // Names are upper-cased on both sides, so the presence check ignores case.
  for (auto q = AbrirQry(&c, QStringLiteral("PRAGMA table_info(%1)").arg(table)); !q->Eof(); q->Next())
    present << q->AsString(QStringLiteral("name")).toUpper();
  for (const QString& raw : definition.Lines) {
    QString line = raw.trimmed();
    // The trailing comma that separates lines of the CREATE TABLE text has to go before the line
    // becomes an ADD COLUMN clause.
    if (line.endsWith(u',')) line.chop(1);
    QString name;
    // Skips the CREATE line, the closing parenthesis, constraint lines and every column the table
    // already has.
    if (!IsColumnLine(line, name) || present.contains(name.toUpper())) continue;
    SetSchemaChanged(true);
    RunOrReport(c,
                QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, AddableColumn(line, name, table)),
                QStringLiteral("CreateTable_%1_%2").arg(table, name),
                QStringLiteral("No fué posible crear la columna %1 de la tabla: %2").arg(name, table));
  }
}
