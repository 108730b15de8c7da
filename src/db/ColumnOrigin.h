#pragma once
// Where each column of a query's result comes from, as the database driver tells: the table and the
// table's column whose values it carries unchanged, or nothing for an expression.
#include <QString>
#include <vector>

class TMVKZQuery;

struct TColumnOrigin {
  QString table;   // the table, or on MySQL the name the statement gives it; empty for an expression
  QString column;  // the table's column; empty when the result column is not known to be one unchanged
};

// One origin per result column of the open query. SQLite names the table and the column for each one.
// MySQL's driver names the table only, so a result column whose select-list item renames another column
// ("CabinaIP AS Nombre") or computes it counts as unknown.
std::vector<TColumnOrigin> ColumnOrigins(const TMVKZQuery& query);
