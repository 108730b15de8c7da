#pragma once
// The statements of the catalogue framework, built as text from an item class's answers: the catalogue
// list with its text search, the name checks of the item editor (duplicate and similar names) and the
// soft delete. Texts typed by the user enter as literals of the connection's SQL.
#include <QString>
#include <QStringList>

#include "forms/ColumnDefinition.h"

class TDBConnection;

struct TCatalogQuery {
  QString prefix;                  // qualifier of Borrado and the key column, with its point; or empty
  TColumnDefinitionArray columns;  // the key column first
  QString from;
  QString baseCondition;
  QString extraCondition;
  QString groupBy;
  QString orderBy;
  // Conditions on the listed columns (the search, a filter): they apply to the statement's result, so
  // they name the columns by their aliases. Empty ones are left out.
  QStringList resultConditions;
};

// "SELECT DISTINCT <columns>\r\nFROM <from>\r\nWHERE (<base>) AND (<extra>) AND (<prefix>Borrado = 0)"
// [GROUP BY]; with result conditions the statement is wrapped as "SELECT * FROM (<statement>) Catalogo"
// "WHERE <conditions>"; ORDER BY comes last (in a wrapped statement it names the result's columns: a
// listed expression or a prefixed column becomes the column's name). Fewer than two columns select "*".
QString CatalogStatement(const TCatalogQuery& query);

// One "(<column> LIKE '%text%')" term per column, then "(<extra>)" for each non-empty extra condition,
// joined by " OR\r\n" and 7 blanks; empty for an empty text.
QString CatalogSearchCondition(const TDBConnection* connection, const QStringList& columns,
                               const QString& text, const QStringList& extraConditions = {});

// Rows of table whose name column equals name exactly, among the listed rows (Borrado = 0), other than
// the row exceptId (the literal column ID) when it is not -1.
QString DuplicateNameStatement(const TDBConnection* connection, const QString& nameField,
                               const QString& table, const QString& name, int exceptId);

// Names that contain name or sound alike by SOUNDEX, ordered by name; empty unless nameField, table and
// name are all given.
QString SimilarNamesStatement(const TDBConnection* connection, const QString& nameField, const QString& table,
                              const QString& name, const QString& condition);

// The columns of a source without its rows: "SELECT * FROM <from> WHERE 1 = 0".
QString ColumnsOnlyStatement(const QString& from);
