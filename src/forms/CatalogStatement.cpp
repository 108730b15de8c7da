#include "forms/CatalogStatement.h"

#include "db/SqlText.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

void AppendCondition(QString& where, const QString& condition) {
  if (!where.isEmpty()) where += QStringLiteral(" AND\r\n") + QString(6, u' ');
  where += u'(' + condition + u')';
}
}  // namespace

QString CatalogStatement(const TCatalogQuery& query) {
  QStringList fields;
  for (const TColumnDefinition& def : query.columns) fields << def.FieldExpr;
  const QString selectList =
      fields.size() < 2 ? QStringLiteral("*") : fields.join(QStringLiteral(",\r\n") + QString(16, u' '));

  QString where;
  for (const QString& condition : {query.baseCondition, query.extraCondition})
    if (!condition.isEmpty()) AppendCondition(where, condition);
  AppendCondition(where, query.prefix + QStringLiteral("Borrado = 0"));

  QStringList lines{QStringLiteral("SELECT DISTINCT ") + selectList, QStringLiteral("FROM ") + query.from,
                    QStringLiteral("WHERE ") + where};
  if (!query.groupBy.isEmpty()) lines << QStringLiteral("GROUP BY ") + query.groupBy;

  QStringList outer;
  for (const QString& condition : query.resultConditions)
    if (!condition.isEmpty()) outer << condition;
  if (!outer.isEmpty()) {
    lines.first().prepend(QStringLiteral("SELECT * FROM ("));
    lines.last().append(QStringLiteral(") Catalogo"));
    lines << QStringLiteral("WHERE ") + (outer.size() == 1
                                             ? outer.first()
                                             : u'(' + outer.join(QStringLiteral(") AND\r\n      (")) + u')');
  }
  if (!query.orderBy.isEmpty()) lines << QStringLiteral("ORDER BY ") + query.orderBy;
  return lines.join(kCrLf);
}

QString CatalogSearchCondition(const TDBConnection* connection, const QStringList& columns,
                               const QString& text, const QStringList& extraConditions) {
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
  QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = %3 AND Borrado = 0")
                    .arg(nameField, table, SQLLiteralFor(connection, name));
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
  return QStringLiteral("SELECT * FROM ") + from + QStringLiteral(" WHERE 1 = 0");
}
