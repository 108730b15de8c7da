/*
 * Builds single-row statements for an item table. Table and column names go into the text, and the
 * row's id is bound as the one "?" parameter.
 */
#include "forms/ItemStatements.h"

TBoundStatement ItemRowStatement(const QString& table, const QString& keyField, int id) {
  // Comparing the key with itself by <> matches no row that has a key value, so only the columns
  // return and nothing is bound.
  if (id < 0) return {QStringLiteral("SELECT * FROM %1 WHERE %2 <> %2").arg(table, keyField)};
  return {QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, keyField), {id}};
}

TBoundStatement ItemNameStatement(const QString& table, const QString& keyField, const QString& nameField,
                                  int id) {
  return {QStringLiteral("SELECT %1 AS Nombre FROM %2 WHERE %3 = ?").arg(nameField, table, keyField), {id}};
}

TBoundStatement ItemTimestampStatement(const QString& table, const QString& keyField,
                                       const QString& timestampField, int id) {
  return {QStringLiteral("UPDATE %1 SET %2 = CURRENT_TIMESTAMP WHERE %3 = ?")
              .arg(table, timestampField, keyField),
          {id}};
}

TBoundStatement SoftDeleteStatement(const QString& table, const QString& keyField, int id) {
  return {QStringLiteral("UPDATE %1 SET Borrado = 1 WHERE %2 = ?").arg(table, keyField), {id}};
}
