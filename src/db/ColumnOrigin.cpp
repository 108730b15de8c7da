#include "db/ColumnOrigin.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlResult>

#include "db/Query.h"
#include "db/SqlText.h"

namespace {
sqlite3_stmt* SQLiteStatementOf(const QSqlQuery& query) {
  const QVariant handle = query.result() ? query.result()->handle() : QVariant();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) return nullptr;
  return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

QString Text(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// The column a select-list item names unchanged: "Nombre", "E.Nombre", "`Nombre` AS Nombre"; empty for
// anything else.
QString PlainColumnOf(const QString& item) {
  static const QRegularExpression plain(
      QStringLiteral("^(?:`?[A-Za-z_][A-Za-z0-9_$]*`?\\s*\\.\\s*)?`?([A-Za-z_][A-Za-z0-9_$]*)`?$"));
  const qsizetype as = item.lastIndexOf(
      QRegularExpression(QStringLiteral("\\sAS\\s"), QRegularExpression::CaseInsensitiveOption));
  const QString expression = (as < 0 ? item : item.left(as)).trimmed();
  const auto m = plain.match(expression);
  return m.hasMatch() ? m.captured(1) : QString();
}

// MySQL: the driver names the table of a column that is no expression; the select list tells whether
// the result column carries a column of its own name. A column that no item names came from "*".
std::vector<TColumnOrigin> MySQLOrigins(const TMVKZQuery& query) {
  const QStringList items = SelectListItems(query.SQL());
  std::vector<TColumnOrigin> origins;
  for (int i = 0; i < query.FieldCount(); ++i) {
    TColumnOrigin origin;
    origin.table = query.Record().field(i).tableName();
    const QString name = query.FieldName(i);
    if (!origin.table.isEmpty()) {
      origin.column = name;
      for (const QString& item : items) {
        if (ResultColumnName(item).compare(name, Qt::CaseInsensitive) != 0) continue;
        if (PlainColumnOf(item).compare(name, Qt::CaseInsensitive) != 0) origin.column.clear();
        break;
      }
    }
    origins.push_back(origin);
  }
  return origins;
}
}  // namespace

std::vector<TColumnOrigin> ColumnOrigins(const TMVKZQuery& query) {
  sqlite3_stmt* statement = SQLiteStatementOf(query.SqlQuery());
  if (!statement) return MySQLOrigins(query);
  std::vector<TColumnOrigin> origins;
  for (int i = 0; i < query.FieldCount(); ++i)
    origins.push_back(
        {Text(sqlite3_column_table_name(statement, i)), Text(sqlite3_column_origin_name(statement, i))});
  return origins;
}
