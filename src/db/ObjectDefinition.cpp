/*
 * Builds and reads CREATE TABLE definitions that hold one clause per line. IniciaTabla clears the
 * definition and writes the opening line with the chosen standard columns. AgregaIndexada adds a
 * column and an index on it. TerminaDefinicion, called last, places the closing parenthesis, sets
 * the commas and appends the collation and engine lines. DefinitionTableName reads the table name
 * back from the first CREATE line.
 */
#include "db/ObjectDefinition.h"

#include <QRegularExpression>

#include "support/DebugLog.h"

namespace {
bool IsCreateLine(const QString& t) { return t.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive); }
// These lines belong after the closing parenthesis, so TerminaDefinicion leaves them out of the
// comma fixing and puts the parenthesis before them.
bool IsTailLine(const QString& t) {
  return t.startsWith(QLatin1String("COLLATE="), Qt::CaseInsensitive) ||
         t.startsWith(QLatin1String("ENGINE="), Qt::CaseInsensitive);
}
bool IsCloseLine(const QString& t) { return t == QLatin1String(")") || t == QLatin1String(");"); }

// Skips a line that equals one already present once both are trimmed, in any case.
void AddOnce(TDBObjectDefinition& d, const QString& line) {
  for (const QString& existing : d.Lines)
    if (existing.trimmed().compare(line.trimmed(), Qt::CaseInsensitive) == 0) return;
  d.Add(line);
}
}  // namespace

QString DefinitionTableName(const TDBObjectDefinition& d) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  for (const QString& line : d.Lines) {
    if (!IsCreateLine(line.trimmed())) continue;
    const QStringList words = line.trimmed().split(blanks, Qt::SkipEmptyParts);
    // With no TABLE word, at ends at words.size() and value(at + 1) gives an empty string. For
    // example, 'CREATE TABLE `Clientes` (' splits into four words, at becomes 1, and the result is
    // Clientes once one quote is cut from each end.
    qsizetype at = 0;
    while (at < words.size() && words[at].compare(QLatin1String("TABLE"), Qt::CaseInsensitive) != 0) ++at;
    QString table = words.value(at + 1);
    static const QString strip = QStringLiteral("´`'\",");
    if (!table.isEmpty() && strip.contains(table.front())) table.remove(0, 1);
    if (!table.isEmpty() && strip.contains(table.back())) table.chop(1);
    return table;
  }
  return QString();
}

void LimpiaDefinicion(TDBObjectDefinition& d) {
  d.Lines.clear();
  d.ObjectType = otTable;
  d.ObjectName.clear();
  d.Delimiter = QStringLiteral("|");
  d.TableName.clear();
}

void IniciaTabla(TDBObjectDefinition& d, const QString& name, int standard, bool temporary) {
  LimpiaDefinicion(d);
  d.ObjectName = name;
  d.Add(QStringLiteral("CREATE") + (temporary && !IsDebugMode() ? QStringLiteral(" TEMPORARY") : QString()) +
        QStringLiteral(" TABLE ") + name + QStringLiteral(" ("));
  // Each standard line ends in a comma, and TerminaDefinicion later removes the one before the
  // parenthesis. For example, standard = scID | scPrimaryKey = 3 adds only the ID and PRIMARY KEY
  // lines.
  if (standard & scID) AddOnce(d, QStringLiteral("ID int(11) NOT NULL auto_increment,"));
  if (standard & scPrimaryKey) AddOnce(d, QStringLiteral("PRIMARY KEY  (ID),"));
  if (standard & scTS)
    AddOnce(d, QStringLiteral("TS TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,"));
  if (standard & scBorrado) AddOnce(d, QStringLiteral("Borrado TINYINT(1) UNSIGNED DEFAULT 0,"));
  if (standard & scExtra) AddOnce(d, QStringLiteral("Extra BLOB NULL,"));
}

void AgregaIndexada(TDBObjectDefinition& d, const QString& columnLine, int kind) {
  const QString line = columnLine.trimmed();
  const qsizetype blank = line.indexOf(u' ');
  const QString name = blank < 0 ? line : line.left(blank);
  // The first word is the column name and the rest is joined after a single blank. For example,
  // '`Codigo`   varchar(20)' with kind 1 gives '`Codigo` varchar(20),' and 'UNIQUE INDEX
  // IDXCodigo(Codigo),'.
  QString column = blank < 0 ? name : name + u' ' + line.mid(blank + 1).trimmed();
  if (!column.endsWith(u',')) column += u',';
  d.Add(column);
  // A kind outside 0 to 3 gives a plain index.
  static const char* const kWords[] = {"", "UNIQUE ", "FULLTEXT ", "SPATIAL "};
  QString bare = name;
  bare.remove(u'`');
  d.Add(QLatin1String(kind >= 0 && kind <= 3 ? kWords[kind] : "") + QStringLiteral("INDEX IDX") + bare +
        u'(' + bare + QStringLiteral("),"));
}

void TerminaDefinicion(TDBObjectDefinition& d) {
  QStringList& lines = d.Lines;
  qsizetype close = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString t = lines[i].trimmed();
    if (IsCloseLine(t)) {
      close = i;
      break;
    }
  }
  // When there is no closing line yet, ')' goes before the first COLLATE= or ENGINE= line, or at
  // the end if there is none.
  if (close < 0) {
    qsizetype at = lines.size();
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (IsTailLine(lines[i].trimmed())) {
        at = i;
        break;
      }
    lines.insert(at, QStringLiteral(")"));
    close = at;
  }
  // Only lines above the parenthesis are fixed: every column line gets a trailing comma except the
  // line just before the parenthesis, which loses it.
  for (qsizetype i = 0; i < close; ++i) {
    const QString t = lines[i].trimmed();
    if (IsCreateLine(t) || IsTailLine(t) || t.isEmpty()) continue;
    QString line = lines[i];
    while (line.endsWith(u' ')) line.chop(1);
    const bool last = i == close - 1;
    if (last && line.endsWith(u',')) line.chop(1);
    if (!last && !line.endsWith(u',')) line += u',';
    lines[i] = line;
  }
  bool collate = false, engine = false;
  for (const QString& l : lines) {
    collate = collate || l.trimmed().startsWith(QLatin1String("COLLATE="), Qt::CaseInsensitive);
    engine = engine || l.trimmed().startsWith(QLatin1String("ENGINE="), Qt::CaseInsensitive);
  }
  // These are appended after all other lines, so they always follow the closing parenthesis.
  if (!collate) lines << QStringLiteral("COLLATE='utf8_general_ci'");
  if (!engine) lines << QStringLiteral("ENGINE=MyISAM;");
}
