#pragma once
// Text helpers for SQL statements: select-list items and their aliases, identifier and literal quoting.
#include <QString>
#include <QStringList>

// The text after the last " AS " (any case) of a select-list item, trimmed; else the whole item trimmed.
QString AliasColumna(const QString& expression);
// The select-list items of a statement (of the inner select of "SELECT * FROM (...)"), split at commas
// outside parentheses and quotes, each reduced to its alias; with aliasOnly also to the part after the
// first point.
QStringList ColumnasSelect(const QString& sql, bool aliasOnly = false);

// A MySQL identifier in backquotes (inner backquotes doubled).
QString QuoteIdentifier(const QString& name);
// A standard SQL text literal: single quotes, inner single quotes doubled, nothing else changed.
QString SQLTextLiteral(const QString& text);
