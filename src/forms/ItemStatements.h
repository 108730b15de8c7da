#pragma once
// The statements the item editor and its class run on one row of the class's table, with the row's key
// bound apart from the text. The catalogue's own statements are in CatalogStatement.h.
#include <QString>

#include "db/DBUtils.h"

// The row whose key is id; for a new row (id < 0) the table's columns without any row.
TBoundStatement ItemRowStatement(const QString& table, const QString& keyField, int id);
// The row's name column, as "Nombre".
TBoundStatement ItemNameStatement(const QString& table, const QString& keyField, const QString& nameField,
                                  int id);
// Sets the row's time stamp column to the server's time (CURRENT_TIMESTAMP: MySQL and SQLite alike).
TBoundStatement ItemTimestampStatement(const QString& table, const QString& keyField,
                                       const QString& timestampField, int id);
// Marks the row deleted: Borrado = 1.
TBoundStatement SoftDeleteStatement(const QString& table, const QString& keyField, int id);
