#pragma once
// Text helpers for SQL statements: select-list items and their aliases, identifier and literal quoting.
#include <QString>
#include <QStringList>

// The text after the last " AS " (any case) of a select-list item, trimmed; else the whole item trimmed.
QString AliasColumna(const QString& expression);
// The name a select-list item or a qualified column gives its result column: the alias, without a
// table qualifier ("C.ID" gives "ID").
QString ResultColumnName(const QString& expression);
// The items of a comma-separated list (a select list, an ORDER BY), split at the commas that stand
// outside parentheses and quotes.
QStringList SplitTopLevel(const QString& list);
// The select-list items of a statement (of the inner select of "SELECT * FROM (...)"), as written,
// without a leading DISTINCT.
QStringList SelectListItems(const QString& sql);
// The select-list items of a statement (of the inner select of "SELECT * FROM (...)"), split at commas
// outside parentheses and quotes, each reduced to its alias; with aliasOnly also to the part after the
// first point.
QStringList ColumnasSelect(const QString& sql, bool aliasOnly = false);

// A MySQL identifier in backquotes (inner backquotes doubled).
QString QuoteIdentifier(const QString& name);
// A standard SQL text literal: single quotes, inner single quotes doubled, nothing else changed.
QString SQLTextLiteral(const QString& text);

// A MySQL text literal: with MySQL's escapes (SQLQuoted), or the standard literal for a session whose
// sql_mode has NO_BACKSLASH_ESCAPES (where a backslash is a plain character and \' would end the text).
QString MySQLTextLiteral(const QString& text, bool noBackslashEscapes);

class TDBConnection;
// A text literal as the connection's server reads it back unchanged: MySQL's escapes (backslashes
// included) on MySQL unless its session reads no backslash escapes, the standard literal elsewhere.
QString SQLLiteralFor(const TDBConnection* connection, const QString& text);
// The literal of a LIKE pattern that finds text anywhere ('%text%'), followed by its ESCAPE clause on a
// MySQL session without backslash escapes. A "%" or "_" in text stays a wildcard; a backslash is matched
// as itself.
QString SQLContainsPattern(const TDBConnection* connection, const QString& text);
