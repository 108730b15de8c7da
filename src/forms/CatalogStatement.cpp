/*
 * Builds the catalogue framework's SQL as plain text. CatalogStatement assembles the list query
 * line by line and wraps it in an outer select when result conditions exist. ResultOrderBy then
 * rewrites the ORDER BY terms into result column names, using Compact so that expressions compare
 * regardless of spacing and case. User text enters through SQLLiteralFor or SQLContainsPattern,
 * while table and column names are inserted as given.
 */
#include "forms/CatalogStatement.h"

#include <QRegularExpression>

#include "db/SqlText.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Collapses whitespace, upper-cases and then drops every blank, so "Cast( Nombre as Char(50) )"
// and "CAST(Nombre AS CHAR(50))" both become "CAST(NOMBREASCHAR(50))".
QString Compact(const QString& expression) {
  QString compact = expression.simplified().toUpper();
  compact.remove(u' ');
  return compact;
}

// Once wrapped, the statement orders the inner select's result: each ORDER BY term that is one of the
// listed expressions, or a column with a table's prefix ("A.Nombre"), becomes the result column's name.
QString ResultOrderBy(const QString& orderBy, const TColumnDefinitionArray& columns) {
  // Group 1 takes the expression lazily, so a trailing ASC or DESC and its blanks fall into group
  // 2: "A.Nombre desc" gives "A.Nombre" and " desc".
  static const QRegularExpression direction(
      QStringLiteral("^(.*?)(\\s+(?:ASC|DESC))?$"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression qualified(
      QStringLiteral("^`?[A-Za-z_][A-Za-z0-9_$]*`?\\.`?([A-Za-z_][A-Za-z0-9_$]*)`?$"));
  QStringList terms;
  for (const QString& item : SplitTopLevel(orderBy)) {
    const auto m = direction.match(item.trimmed());
    QString expression = m.captured(1).trimmed();
    bool found = false;
    for (const TColumnDefinition& def : columns) {
      // Compares only the part before the last " AS ": for "Cast(Nombre as Char(50)) as Nombre"
      // that part is "Cast(Nombre as Char(50))".
      const qsizetype as = def.FieldExpr.lastIndexOf(QLatin1String(" AS "), -1, Qt::CaseInsensitive);
      if (Compact(as < 0 ? def.FieldExpr : def.FieldExpr.left(as)) == Compact(expression)) {
        expression = ResultColumnName(def.FieldExpr);
        found = true;
        break;
      }
    }
    // A term that matches no listed expression but has a table prefix loses the prefix, since the
    // outer select sees no table: "A.Codigo DESC" ends as "Codigo DESC".
    if (const auto q = qualified.match(expression); !found && q.hasMatch()) expression = q.captured(1);
    terms << expression + m.captured(2);
  }
  return terms.join(QStringLiteral(", "));
}

// Later conditions start a new line indented six blanks, the width of "WHERE ", so they line up
// under the first.
void AppendCondition(QString& where, const QString& condition) {
  if (!where.isEmpty()) where += QStringLiteral(" AND\r\n") + QString(6, u' ');
  where += u'(' + condition + u')';
}
}  // namespace

QString CatalogStatement(const TCatalogQuery& query) {
  QStringList fields;
  for (const TColumnDefinition& def : query.columns) fields << def.FieldExpr;
  // Further columns are indented sixteen blanks, the width of "SELECT DISTINCT ". With zero
  // columns or one, the list is "*".
  const QString selectList =
      fields.size() < 2 ? QStringLiteral("*") : fields.join(QStringLiteral(",\r\n") + QString(16, u' '));

  QString where;
  for (const QString& condition : {query.baseCondition, query.extraCondition})
    if (!condition.isEmpty()) AppendCondition(where, condition);
  // The soft-delete test is always appended, so WHERE is never empty. With prefix "A." it reads
  // "(A.Borrado = 0)".
  AppendCondition(where, query.prefix + QStringLiteral("Borrado = 0"));

  QStringList lines{QStringLiteral("SELECT DISTINCT ") + selectList, QStringLiteral("FROM ") + query.from,
                    QStringLiteral("WHERE ") + where};
  if (!query.groupBy.isEmpty()) lines << QStringLiteral("GROUP BY ") + query.groupBy;

  QStringList outer;
  for (const QString& condition : query.resultConditions)
    if (!condition.isEmpty()) outer << condition;
  if (!outer.isEmpty()) {
    // The first and last lines are edited in place, so ") Catalogo" comes after any GROUP BY, and
    // the ORDER BY added below stays outside the subquery.
    lines.first().prepend(QStringLiteral("SELECT * FROM ("));
    lines.last().append(QStringLiteral(") Catalogo"));
    lines << QStringLiteral("WHERE ") + (outer.size() == 1
                                             ? outer.first()
                                             : u'(' + outer.join(QStringLiteral(") AND\r\n      (")) + u')');
  }
  // Without wrapping, ORDER BY stays verbatim; only the outer select needs result column names.
  if (!query.orderBy.isEmpty())
    lines << QStringLiteral("ORDER BY ") +
                 (outer.isEmpty() ? query.orderBy : ResultOrderBy(query.orderBy, query.columns));
  return lines.join(kCrLf);
}

QString CatalogSearchCondition(const TDBConnection* connection, const QStringList& columns,
                               const QString& text, const QStringList& extraConditions) {
  // An empty condition is dropped by CatalogStatement when it appears among resultConditions.
  if (text.isEmpty()) return QString();
  QStringList terms;
  for (const QString& column : columns)
    terms << u'(' + column + QStringLiteral(" LIKE ") + SQLContainsPattern(connection, text) + u')';
  for (const QString& extra : extraConditions)
    if (!extra.isEmpty()) terms << u'(' + extra + u')';
  return terms.join(QStringLiteral(" OR\r\n") + QString(7, u' '));
}

QString DuplicateNameStatement(const TDBConnection* connection, const QString& nameField,
                               const QString& table, const QString& name, int exceptId) {
  // Every %1 becomes nameField, so the column is both selected and compared.
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = %3 AND Borrado = 0")
                    .arg(nameField, table, SQLLiteralFor(connection, name));
  // With exceptId 7 the text gains " AND ID <> 7", so an edited row does not count as its own
  // duplicate.
  if (exceptId != -1) sql += QStringLiteral(" AND ID <> ") + QString::number(exceptId);
  return sql;
}

QString SimilarNamesStatement(const TDBConnection* connection, const QString& nameField, const QString& table,
                              const QString& name, const QString& condition) {
  if (nameField.isEmpty() || table.isEmpty() || name.isEmpty()) return QString();
  QStringList lines{
      QStringLiteral("SELECT ") + nameField + QStringLiteral(" as Nombre"), QStringLiteral("FROM ") + table,
      QStringLiteral("WHERE (") + nameField + QStringLiteral(" LIKE ") + SQLContainsPattern(connection, name),
      QStringLiteral("      OR SOUNDEX(") + SQLLiteralFor(connection, name) + QStringLiteral(") = SOUNDEX(") +
          nameField + QStringLiteral("))")};
  if (!condition.isEmpty()) lines << QStringLiteral("      AND ") + condition;
  lines << QStringLiteral("ORDER BY ") + nameField;
  return lines.join(kCrLf);
}

QString ColumnsOnlyStatement(const QString& from) {
  // Because 1 = 0 is never true, the result has the source's columns and no rows.
  return QStringLiteral("SELECT * FROM ") + from + QStringLiteral(" WHERE 1 = 0");
}
