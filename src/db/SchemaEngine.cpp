/*
 * Brings one database object into line with its text definition. RevisaObjeto passes the version
 * guard, rejects a UNION that is not followed by DISTINCT or ALL, connects to MySQL and dispatches
 * on the object type. A table goes to RevisaTabla; views, indexes, functions, procedures and
 * triggers are dropped and recreated. On MySQL, RevisaTabla walks the definition line by line and
 * compares columns, the primary key, indexes, the engine and foreign keys with what the server
 * reports, then runs the ALTERs needed. The known-table list, the changed flag and the progress
 * index are file-level state that all calls share.
 */
#include "db/SchemaEngine.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <optional>

#include "db/Connection.h"
#include "db/DBError.h"
#include "db/DBUtils.h"
#include "db/ForeignKey.h"
#include "db/SchemaReport.h"
#include "db/SchemaSQLite.h"
#include "db/VersionGuard.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"

namespace {
// The shared tables of the maker's programs are known from the start (sorted ignoring case).
QStringList knownTables = {QStringLiteral("AccionesUnicas"), QStringLiteral("ActivityLog"),
                           QStringLiteral("VersionesProgramas")};
// Only RevisaTabla sets this flag, and only when it creates a table or adds, changes or drops a
// column. Changes to the primary key, indexes, engine or foreign keys leave it as it was.
bool schemaChanged = false;
bool showProgress = true;
// -1 means there is no progress bar. RevisaObjeto sets it for the length of one call, and
// RevisaTabla and Advance read it.
int progressIndex = -1;

const QString kCRLF = QStringLiteral("\r\n");

// One row of SHOW FULL COLUMNS, normalised for comparison: field and extra are upper-cased, and
// nullable is true only when the Null column reads YES.
struct TColumnInfo {
  QString field, type, key, defaultValue, comment, extra;
  bool nullable = false;
};

// Removes backticks only; double quotes are kept.
QString StripQuotes(QString s) {
  s.remove(u'`');
  return s;
}

std::vector<TColumnInfo> ReadColumns(TDBConnection& c, const QString& table) {
  std::vector<TColumnInfo> columns;
  auto q = AbrirQry(&c, QStringLiteral("SHOW FULL COLUMNS FROM ") + table);
  for (; !q->Eof(); q->Next()) {
    // A NULL default is stored as the text NULL, which is also what WantedDefault returns when a
    // line names no default, so both cases compare equal.
    const QVariant def = q->Value(QStringLiteral("Default"));
    columns.push_back({q->AsString(QStringLiteral("Field")).trimmed().toUpper(),
                       q->AsString(QStringLiteral("Type")).trimmed(),
                       q->AsString(QStringLiteral("Key")).trimmed(),
                       def.isNull() ? QStringLiteral("NULL") : def.toString().trimmed(),
                       q->AsString(QStringLiteral("Comment")).trimmed(),
                       q->AsString(QStringLiteral("Extra")).trimmed().toUpper(),
                       q->AsString(QStringLiteral("Null")).trimmed() == QLatin1String("YES")});
  }
  return columns;
}

// SHOW INDEX gives one row per column of each index, so a composite index shows up as several rows
// that share one name.
struct TIndexRow {
  QString name, column;
};
std::vector<TIndexRow> ReadIndexes(TDBConnection& c, const QString& table) {
  std::vector<TIndexRow> rows;
  auto q = AbrirQry(&c, QStringLiteral("SHOW INDEX FROM ") + table);
  for (; !q->Eof(); q->Next())
    rows.push_back({q->AsString(QStringLiteral("Key_name")), q->AsString(QStringLiteral("Column_name"))});
  return rows;
}

// Name matching ignores case, and the columns come back upper-cased in the order of the rows. An
// unknown name gives an empty list, which callers read as "no such index".
QStringList IndexColumns(const std::vector<TIndexRow>& rows, const QString& name) {
  QStringList columns;
  for (const auto& r : rows)
    if (r.name.compare(name, Qt::CaseInsensitive) == 0) columns << r.column.toUpper();
  return columns;
}

// Returns the text between the first open character and the next close character after it, or an
// empty string when either is missing. Example: "PRIMARY KEY (`a`,`b`)" gives "`a`,`b`".
QString Between(const QString& text, QChar open, QChar close) {
  const qsizetype a = text.indexOf(open);
  const qsizetype b = text.indexOf(close, a + 1);
  return a < 0 || b < 0 ? QString() : text.mid(a + 1, b - a - 1);
}

// The display width the server reports for an integer type written without one ("bigint" reads back
// as "bigint(20)", "int unsigned" as "int(10) unsigned"); 0 for other types.
int DefaultIntegerWidth(const QString& type, bool isUnsigned) {
  struct TWidth {
    const char* type;
    int signedWidth;
    int unsignedWidth;
  };
  // The type must already be bare and upper-case: "INT" matches, but "INT(5)" matches no entry and
  // gets 0, so a width that is already given is kept.
  static constexpr TWidth kWidths[] = {
      {"TINYINT", 4, 3}, {"SMALLINT", 6, 5}, {"MEDIUMINT", 9, 8}, {"INT", 11, 10}, {"BIGINT", 20, 20}};
  for (const TWidth& w : kWidths)
    if (type == QLatin1String(w.type)) return isUnsigned ? w.unsignedWidth : w.signedWidth;
  return 0;
}

// Builds the type text the comparison expects from the upper-cased words of a column line. Word 1
// is the type, INTEGER becomes INT, and UNSIGNED is appended when word 2 is UNSIGNED. Example: "ID
// BIGINT UNSIGNED" gives "BIGINT(20) UNSIGNED" and "N INTEGER(5)" gives "INT(5)". A line with
// fewer than two words gives an empty string.
QString WantedType(const QStringList& words) {
  if (words.size() < 2) return QString();
  QString type = words[1].toUpper();
  if (type == QLatin1String("INTEGER") || type.startsWith(QLatin1String("INTEGER(")))
    type = QStringLiteral("INT") + type.mid(7);
  const bool isUnsigned =
      words.size() > 2 && words[2].compare(QLatin1String("UNSIGNED"), Qt::CaseInsensitive) == 0;
  if (const int width = DefaultIntegerWidth(type, isUnsigned)) type += QStringLiteral("(%1)").arg(width);
  if (isUnsigned) type += QStringLiteral(" UNSIGNED");
  return type;
}

// The default a column line asks for, in capitals and without quotes; "NULL" when it names none.
QString WantedDefault(const QString& upperPart, const QString& type) {
  // DEFAULT must be followed by whitespace or directly by a quote. The value is then a
  // single-quoted, double-quoted or bare token, and only one of the three groups captures, so
  // joining them yields the value.
  static const QRegularExpression re(
      QStringLiteral("\\bDEFAULT(?:\\s+|(?=['\"]))(?:'([^']*)'|\"([^\"]*)\"|(\\S+))"));
  const auto m = re.match(upperPart);
  if (!m.hasMatch()) return QStringLiteral("NULL");
  QString value = (m.captured(1) + m.captured(2) + m.captured(3)).trimmed();
  // A zero default on a TIME or DATE column is rewritten as the zero time or zero date text so
  // that it matches the stored default. TIMESTAMP is excluded by the second test.
  if (value == QLatin1String("0") && type.startsWith(QLatin1String("TIME")) &&
      !type.startsWith(QLatin1String("TIMESTAMP")))
    value = QStringLiteral("00:00:00");
  if (value == QLatin1String("0") && type == QLatin1String("DATE")) value = QStringLiteral("0000-00-00");
  return value;
}

// Function defaults read back as "current_timestamp()"; compare them without the parentheses.
QString NormalDefault(QString value) {
  value = value.toUpper();
  if (value.endsWith(QLatin1String("()"))) value.chop(2);
  return value;
}

// The text is read from the full line, because the upper-case part that callers hold is cut before
// COMMENT. A line without COMMENT gives an empty string, which matches a column that has no
// comment.
QString WantedComment(const QString& line) {
  static const QRegularExpression re(QStringLiteral("COMMENT\\s*(?:'([^']*)'|\"([^\"]*)\")"),
                                     QRegularExpression::CaseInsensitiveOption);
  const auto m = re.match(line);
  return (m.captured(1) + m.captured(2)).trimmed().toUpper();
}

// The checks are substring tests on the part before COMMENT, so any line containing KEY, CREATE or
// ENGINE= is treated as a clause and not as a column, while words inside a comment are ignored.
bool IsColumnLine(const QString& upper) {
  for (const char* word : {"CREATE", "COLLATE=", "ENGINE=", "KEY", "TYPE=", "FOREIGN KEY"})
    if (upper.contains(QLatin1String(word))) return false;
  return !upper.startsWith(QLatin1String("INDEX")) && !upper.startsWith(QLatin1String("UNIQUE")) &&
         upper != QLatin1String(")") && upper != QLatin1String(");") && !upper.isEmpty();
}

// Returns the word after ENGINE= up to the next whitespace or semicolon, e.g. "ENGINE=InnoDB
// DEFAULT" gives "InnoDB". When there is no ENGINE= it returns an empty string.
QString EngineOf(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1String("ENGINE="), 0, Qt::CaseInsensitive);
  if (at < 0) return QString();
  static const QRegularExpression end(QStringLiteral("[\\s;]"));
  const QString rest = text.mid(at + 7);
  const qsizetype stop = rest.indexOf(end);
  return stop < 0 ? rest : rest.left(stop);
}

bool HasPrimaryIndex(const std::vector<TIndexRow>& rows) {
  return !IndexColumns(rows, QStringLiteral("PRIMARY")).isEmpty();
}

// Does nothing when no progress bar is active.
void Advance() {
  if (progressIndex >= 0) ProgressInc(progressIndex, 1);
}
}  // namespace

QStringList KnownTables() { return knownTables; }
// Duplicates are ignored regardless of case, and the list is sorted again after each insert so
// that it stays in ignore-case order.
void AddKnownTable(const QString& table) {
  for (const QString& t : knownTables)
    if (t.compare(table, Qt::CaseInsensitive) == 0) return;
  knownTables << table;
  std::sort(knownTables.begin(), knownTables.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}
bool SchemaChanged() { return schemaChanged; }
void SetSchemaChanged(bool value) { schemaChanged = value; }
bool SchemaShowProgress() { return showProgress; }
void SetSchemaShowProgress(bool value) { showProgress = value; }

void RevisaTabla(TDBObjectDefinition& definition, TDBConnection& c, const QStringList& existingTables,
                 bool dropColumns) {
  const QString table = DefinitionTableName(definition);
  if (table.isEmpty()) throw EDatabaseError(QStringLiteral("La definición no tiene una línea CREATE TABLE"));
  // The name taken from the CREATE TABLE line replaces whatever object name the definition
  // carried.
  definition.ObjectName = table;
  AddKnownTable(table);

  const bool exists = std::any_of(existingTables.begin(), existingTables.end(), [&](const QString& t) {
    return t.compare(table, Qt::CaseInsensitive) == 0;
  });
  // A missing table is created from the whole definition text, and none of the per-line checks
  // run.
  if (!exists) {
    schemaChanged = true;
    RunOrReport(c, definition.Text(), QStringLiteral("CreateTable_") + table,
                QStringLiteral("No fué posible crear la tabla: ") + table);
    return;
  }
  // Connections that are not MySQL only get missing columns added; keys, indexes, engine, foreign
  // keys and column drops are handled on MySQL only.
  if (!c.IsMySQL()) {
    AddMissingSQLiteColumns(definition, c, table);
    return;
  }

  // The columns are read once, before any ALTER in this pass, and the drop step at the end uses
  // the same snapshot.
  const std::vector<TColumnInfo> columns = ReadColumns(c, table);
  // The maximum is the number of definition lines because Advance is called once for every line,
  // including lines that match no branch.
  if (progressIndex >= 0) ProgressSetMax(progressIndex, static_cast<int>(definition.Lines.size()));
  QStringList defined;
  // MyISAM is assumed when the definition has no ENGINE= line, so such a table is converted to
  // MyISAM if it uses any other engine.
  QString wantedEngine = QStringLiteral("MyISAM");
  std::vector<TForeignKey> wantedKeys;
  const QString alter = QStringLiteral("ALTER TABLE ") + table;

  for (const QString& rawLine : definition.Lines) {
    QString line = rawLine.trimmed();
    if (line.endsWith(u',')) line.chop(1);
    const qsizetype commentAt = line.indexOf(
        QRegularExpression(QStringLiteral("\\bCOMMENT\\b"), QRegularExpression::CaseInsensitiveOption));
    // Keyword tests use only the upper-cased part before COMMENT, so a comment's words never
    // decide the line's kind or its attributes.
    const QString upper = (commentAt < 0 ? line : line.left(commentAt)).toUpper();

    if (IsColumnLine(upper)) {
      const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
      // The first word is the column name. It is recorded upper-case so that the drop step can
      // tell which live columns the definition still names.
      const QString name = StripQuotes(words.first());
      defined << name.toUpper();
      const auto current = std::find_if(columns.begin(), columns.end(),
                                        [&](const TColumnInfo& ci) { return ci.field == name.toUpper(); });
      const bool autoInc = upper.contains(QLatin1String("AUTO_INCREMENT"));
      if (current == columns.end()) {
        schemaChanged = true;
        QString sql = alter + kCRLF;
        // A new AUTO_INCREMENT column is added FIRST (unless the line already says FIRST) and
        // becomes the only primary key. Any existing primary key is dropped in the same statement.
        if (autoInc) {
          if (HasPrimaryIndex(ReadIndexes(c, table))) sql += QStringLiteral("DROP PRIMARY KEY,") + kCRLF;
          sql += QStringLiteral("ADD COLUMN ") + line +
                 (upper.contains(QLatin1String("FIRST")) ? QString() : QStringLiteral(" FIRST")) + kCRLF +
                 QStringLiteral(",ADD PRIMARY KEY  (`") + name + QStringLiteral("`)");
        } else {
          sql += QStringLiteral("ADD COLUMN ") + line;
        }
        RunOrReport(c, sql, QStringLiteral("CreateTable_%1_%2").arg(table, name),
                    QStringLiteral("No fué posible crear la columna %1 de la tabla: %2").arg(name, table));
      } else {
        const QString wantedType =
            WantedType(upper.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
        const bool addAutoInc = autoInc && current->extra != QLatin1String("AUTO_INCREMENT");
        const bool notNull = upper.contains(QLatin1String("NOT NULL"));
        // notNull == nullable signals a mismatch: NOT NULL on a column the server reports as
        // nullable, or no NOT NULL on one it reports as not null. Example: "qty INT NOT NULL
        // DEFAULT 0" against int(11), Null NO and Default 0 gives INT(11) with matching
        // nullability and default, so nothing runs.
        const bool changed =
            wantedType != current->type.toUpper() || addAutoInc || notNull == current->nullable ||
            NormalDefault(WantedDefault(upper, wantedType)) != NormalDefault(current->defaultValue) ||
            WantedComment(line) != current->comment.toUpper();
        if (changed) {
          schemaChanged = true;
          const bool dropKey = addAutoInc && HasPrimaryIndex(ReadIndexes(c, table));
          // CHANGE COLUMN repeats the full definition line after the old name, so the column keeps
          // its name and takes every attribute from the line.
          QString sql = alter + kCRLF + (dropKey ? QStringLiteral("DROP PRIMARY KEY,") + kCRLF : QString()) +
                        QStringLiteral("CHANGE COLUMN `") + name + QStringLiteral("` ") + line;
          if (addAutoInc) sql += kCRLF + QStringLiteral(",ADD PRIMARY KEY  (`") + name + QStringLiteral("`)");
          RunOrReport(
              c, sql, QStringLiteral("AlterTable_%1_%2").arg(table, name),
              QStringLiteral("No fué posible modificar la columna %1 de la tabla: %2").arg(name, table));
        }
      }
    } else if (upper.contains(QLatin1String("ENGINE="))) {
      // The engine is only remembered here; it is compared after the loop with SHOW CREATE TABLE.
      wantedEngine = EngineOf(line);
    } else if (upper.contains(QLatin1String("PRIMARY KEY"))) {
      QStringList wanted;
      for (const QString& col : Between(line, u'(', u')').split(u',', Qt::SkipEmptyParts))
        wanted << StripQuotes(col.trimmed()).toUpper();
      QStringList current = IndexColumns(ReadIndexes(c, table), QStringLiteral("PRIMARY"));
      QStringList wantedSorted = wanted;
      wantedSorted.sort();
      current.sort();
      // The primary key columns are compared as sorted lists, so a different order alone triggers
      // nothing. A new key uses the definition's order, and when both keys exist the drop and the
      // add run in a single statement.
      if (wantedSorted != current) {
        QString sql;
        if (!wanted.isEmpty() && !current.isEmpty())
          sql = alter + QStringLiteral(" DROP PRIMARY KEY, ADD PRIMARY KEY(") + wanted.join(u',') + u')';
        else if (!wanted.isEmpty())
          sql = alter + QStringLiteral(" ADD PRIMARY KEY(") + wanted.join(u',') + u')';
        else
          sql = alter + QStringLiteral(" DROP PRIMARY KEY");
        RunOrReport(c, sql, QStringLiteral("AlterTable_%1__PRIMARYKEYS").arg(table),
                    QStringLiteral("No fué posible modificar las llaves primarias de la tabla: ") + table);
      }
    } else if (upper.contains(QLatin1String("FOREIGN KEY"))) {
      // Foreign keys are only collected here and are applied after the loop.
      wantedKeys.push_back(TForeignKey::Parse(line));
    } else if (upper.contains(QLatin1String("INDEX"))) {
      const qsizetype at = upper.indexOf(QLatin1String("INDEX"));
      // The index name is the text between INDEX and the first '('. Example: "UNIQUE INDEX idx_a
      // (a, b)" gives name idx_a, columns "a, b" and kind "UNIQUE ".
      const QString name = line.mid(at + 5, line.indexOf(u'(') - at - 5).trimmed();
      const QString cols = Between(line, u'(', u')');
      const QString kind = upper.contains(QLatin1String("UNIQUE"))     ? QStringLiteral("UNIQUE ")
                           : upper.contains(QLatin1String("FULLTEXT")) ? QStringLiteral("FULLTEXT ")
                           : upper.contains(QLatin1String("SPATIAL"))  ? QStringLiteral("SPATIAL ")
                                                                       : QString();
      QStringList wanted;
      for (const QString& col : cols.split(u',', Qt::SkipEmptyParts))
        wanted << StripQuotes(col.trimmed()).toUpper();
      const QStringList current = IndexColumns(ReadIndexes(c, table), name);
      bool create = current.isEmpty();
      // Unlike the primary key, index columns must match in order. A differing index is recreated
      // only if its drop succeeded, and a missing index is created directly.
      if (!create && current != wanted) {
        create = RunOrReport(c, alter + QStringLiteral(" DROP INDEX ") + name,
                             QStringLiteral("AlterTable_%1_DROPINDEX_%2").arg(table, name),
                             QStringLiteral("No fué posible eliminar un ìndice de la tabla: ") + table);
      }
      if (create)
        RunOrReport(c,
                    QStringLiteral("CREATE ") + kind + QStringLiteral("INDEX ") + name +
                        QStringLiteral(" ON ") + table + QStringLiteral(" (") + cols + u')',
                    QStringLiteral("AlterTable_%1_CREATEINDEX_%2").arg(table, name),
                    QStringLiteral("No fué posible crear un ìndice en la tabla: ") + table);
    }
    Advance();
  }

  // SHOW CREATE TABLE is read after the loop, so its engine and constraints already reflect the
  // ALTERs just run. Column 1 holds the CREATE text.
  auto show = AbrirQry(&c, QStringLiteral("show create table ") + table);
  const QString create = show->Value(1).toString();
  std::vector<TForeignKey> currentKeys;
  // Each constraint clause is taken up to the next comma or newline.
  static const QRegularExpression constraint(QStringLiteral("CONSTRAINT[^,\\n]*"));
  for (auto it = constraint.globalMatch(create); it.hasNext();)
    currentKeys.push_back(TForeignKey::Parse(it.next().captured(0)));
  const QString engine = EngineOf(create);
  if (engine.compare(wantedEngine, Qt::CaseInsensitive) != 0)
    RunOrReport(c, alter + QStringLiteral(" ENGINE=") + wantedEngine,
                QStringLiteral("AlterTable_%1_ENGINE_%2").arg(table, wantedEngine),
                QStringLiteral("No fué posible cambiar el engine de la tabla: ") + table);

  // Live foreign keys that the definition does not name are dropped, walking the list in reverse.
  // Wanted keys that are not present are then added without a name. These two steps call
  // EjecutaSQL directly rather than RunOrReport.
  for (auto it = currentKeys.rbegin(); it != currentKeys.rend(); ++it) {
    if (std::any_of(wantedKeys.begin(), wantedKeys.end(),
                    [&](const TForeignKey& w) { return w.SameAs(*it); }))
      continue;
    EjecutaSQL(&c, QStringLiteral("ALTER TABLE `%1` DROP FOREIGN KEY `%2`").arg(table, it->Name));
  }
  for (const TForeignKey& w : wantedKeys) {
    if (std::any_of(currentKeys.begin(), currentKeys.end(),
                    [&](const TForeignKey& k) { return k.SameAs(w); }))
      continue;
    QString sql = alter + QStringLiteral(" ADD FOREIGN KEY (") + w.Columns + QStringLiteral(") REFERENCES ") +
                  w.ReferencedTable + QStringLiteral(" (") + w.ReferencedColumns + u')';
    if (!w.OnDelete.isEmpty()) sql += QStringLiteral(" ON DELETE ") + w.OnDelete;
    if (!w.OnUpdate.isEmpty()) sql += QStringLiteral(" ON UPDATE ") + w.OnUpdate;
    EjecutaSQL(&c, sql);
  }

  // Column drops happen only on request. Live columns from the snapshot that no column line named
  // are dropped one by one.
  if (!dropColumns) return;
  QStringList notDropped;
  for (const TColumnInfo& ci : columns) {
    if (defined.contains(ci.field)) continue;
    schemaChanged = true;
    if (!RunOrReport(
            c, alter + QStringLiteral(" DROP COLUMN `") + ci.field + u'`',
            QStringLiteral("AlterTable_%1DROPCOLUMN_%2").arg(table, ci.field),
            QStringLiteral("No fué posible eliminar la columna %1 de la tabla: %2").arg(ci.field, table)))
      notDropped << ci.field;
  }
  // Each failed drop was already reported by RunOrReport; this summary is shown only in debug
  // mode.
  if (IsDebugMode() && !notDropped.isEmpty())
    Interaction().ShowMessage(TMessageKind::Error,
                              QStringLiteral("No se logro eliminar los campos %1 de la tabla %2")
                                  .arg(notDropped.join(QStringLiteral(", ")), table));
}

namespace {
// Every UNION must be followed by DISTINCT or ALL. For example, "UNION SELECT" yields "SELECT" and
// throws, with the definition's first line in the message.
void CheckUnions(const TDBObjectDefinition& definition) {
  static const QRegularExpression unions(QStringLiteral("\\bUNION\\b(\\s+(\\w+))?"),
                                         QRegularExpression::CaseInsensitiveOption);
  for (auto it = unions.globalMatch(definition.Text()); it.hasNext();) {
    const QString next = it.next().captured(2).toUpper();
    if (next != QLatin1String("DISTINCT") && next != QLatin1String("ALL"))
      throw EDatabaseError(QStringLiteral("UNION sin validar en definición SQL: ") +
                           definition.Lines.value(0));
  }
}

// Drops the routine or trigger by name, then runs the definition text split on its delimiter (";"
// when none is set), skipping blank pieces. A failure is saved and shown like in RunOrReport, but
// it is then rethrown, so the caller's run stops.
void RunMethod(TDBConnection& c, const TDBObjectDefinition& d, const QString& dropWord) {
  const QString name = d.ObjectName;
  try {
    EjecutaSQL(&c, dropWord + name);
  } catch (const EDatabaseError& e) {
    WriteSchemaScript(QStringLiteral("DROPMethod_") + name, dropWord + name, e);
    Interaction().ShowMessage(TMessageKind::Error, QStringLiteral("No fué posible eliminar el método: ") +
                                                       name + QStringLiteral("\r\nError: ") + e.ClassName() +
                                                       kCRLF + e.Message());
    throw;
  }
  for (const QString& statement :
       d.Text().split(d.Delimiter.isEmpty() ? QStringLiteral(";") : d.Delimiter, Qt::SkipEmptyParts)) {
    if (statement.trimmed().isEmpty()) continue;
    try {
      EjecutaSQL(&c, statement);
    } catch (const EDatabaseError& e) {
      WriteSchemaScript(QStringLiteral("CreateMethod_") + name, d.Text(), e);
      Interaction().ShowMessage(TMessageKind::Error,
                                QStringLiteral("Error en la instruccion ") + d.Lines.value(0));
      throw;
    }
  }
}

}  // namespace

void RevisaObjeto(const QString& host, const QString& database, const QString& user, const QString& password,
                  TDBObjectDefinition& definition, bool dropColumns, bool skipVersionGuard,
                  const TOnClose& onClose) {
  std::optional<TProgressLevel> progress;
  // The scope guard sets progressIndex back to -1 on every exit, including exceptions, so a later
  // call made without a progress bar never advances a stale one.
  if (showProgress)
    progress.emplace(2, QStringLiteral("Revisando elemento: ") + definition.ObjectName, 3,
                     QStringLiteral("Por favor espere ..."), false);
  progressIndex = progress ? progress->Index() : -1;
  const auto forgetIndex = qScopeGuard([] { progressIndex = -1; });
  // When the version guard returns false, the object is left untouched.
  if (!RevisaVersionEnHost(host, database, user, password, onClose, skipVersionGuard)) return;
  CheckUnions(definition);
  TDBConnection c(kProtocolMySQL);
  QString error;
  // A failed connection throws an ESQLError that carries the driver's error text under a message
  // naming the database and host.
  if (!ConfigurarConeccion(c, host, database, error, password, user))
    throw ESQLError(error,
                    QStringLiteral("No fue posible conectarse a la base de datos %1 en %2. Su respuesta fue:")
                        .arg(database, host));
  const QString name = definition.ObjectName;
  switch (definition.ObjectType) {
    case otTable:
      RevisaTabla(definition, c, ExistingTables(c), dropColumns);
      break;
    // A view is dropped and then falls through to be created from its text like any other element.
    // The create is attempted even if the drop failed.
    case otView:
      RunOrReport(c, QStringLiteral("DROP VIEW IF EXISTS ") + name, QStringLiteral("CREATEVIEW_") + name,
                  QStringLiteral("No fué posible crear el view: ") + name);
      [[fallthrough]];
    case otElement:
      RunOrReport(c, definition.Text(), QStringLiteral("UNKNOWN_") + name,
                  QStringLiteral("No fué posible crear el elemento: ") + name);
      break;
    case otIndex: {
      // An index whose name already appears on its table is dropped before the definition text is
      // run to create it.
      const auto rows = ReadIndexes(c, definition.TableName);
      if (!IndexColumns(rows, name).isEmpty())
        RunOrReport(
            c, QStringLiteral("ALTER TABLE ") + definition.TableName + QStringLiteral(" DROP INDEX ") + name,
            QStringLiteral("DROPINDEX_") + name,
            QStringLiteral("No fué posible eliminar el índice: ") + name);
      RunOrReport(c, definition.Text(), QStringLiteral("CREATEINDEX_") + name,
                  QStringLiteral("No fué posible crear el índice: ") + name);
      break;
    }
    case otFunction:
      RunMethod(c, definition, QStringLiteral("DROP FUNCTION IF EXISTS "));
      break;
    case otProcedure:
      RunMethod(c, definition, QStringLiteral("DROP PROCEDURE IF EXISTS "));
      break;
    case otTrigger:
      RunMethod(c, definition, QStringLiteral("DROP TRIGGER IF EXISTS "));
      break;
    // Other object types are left alone.
    default:
      break;
  }
}
