/*
 * Reads select lists out of SQL text and quotes identifiers and text literals. TNesting tracks
 * quotes and parenthesis depth one character at a time. SplitTopLevel and MatchingParen use it to
 * find the commas and the closing parenthesis of the outer level, SelectListItems cuts the list
 * between SELECT and FROM, and ColumnasSelect and ResultColumnName reduce each item to a name. The
 * literal helpers choose between the standard doubled-quote literal and SQLQuoted by the
 * connection's kind and its backslash mode.
 */
#include "db/SqlText.h"

#include <QRegularExpression>

#include "db/Connection.h"
#include "support/MvkStrings.h"

QString AliasColumna(const QString& expression) {
  static const QRegularExpression as(QStringLiteral("\\sAS\\s"), QRegularExpression::CaseInsensitiveOption);
  qsizetype last = -1;
  // Keeps the end of the last match, so "CAST(x AS CHAR) AS Nombre" gives "Nombre" rather than the
  // text after the first AS; AS counts only with whitespace on both sides.
  for (auto it = as.globalMatch(expression); it.hasNext();) last = it.next().capturedEnd();
  return (last < 0 ? expression : expression.mid(last)).trimmed();
}

QString ResultColumnName(const QString& expression) {
  const QString alias = AliasColumna(expression);
  // Splits at the first point: "C.ID" gives "ID", and an alias without a point is kept whole.
  const qsizetype point = alias.indexOf(u'.');
  return point >= 0 ? alias.mid(point + 1) : alias;
}

namespace {
// Follows quotes and parenthesis depth while a statement is read one character at a time.
class TNesting {
 public:
  // Takes the next character; true when it stands outside quotes (depth then counts it).
  bool Take(QChar c) {
    // Inside quotes every character is skipped until the same quote comes back; a doubled quote
    // closes and reopens at once, so depth is never touched in there.
    if (!quote_.isNull()) {
      if (c == quote_) quote_ = QChar();
      return false;
    }
    if (c == u'\'' || c == u'"') {
      quote_ = c;
      return false;
    }
    if (c == u'(')
      ++depth_;
    else if (c == u')')
      --depth_;
    return true;
  }
  int Depth() const { return depth_; }

 private:
  int depth_ = 0;
  QChar quote_;
};

// Index of the parenthesis that closes the one at open, or -1.
qsizetype MatchingParen(const QString& text, qsizetype open) {
  TNesting nesting;
  // Starting at open counts that parenthesis to depth 1, so the first ')' outside quotes that
  // brings depth back to 0 is its match.
  for (qsizetype i = open; i < text.size(); ++i)
    if (nesting.Take(text[i]) && text[i] == u')' && nesting.Depth() == 0) return i;
  return -1;
}

}  // namespace

QStringList SplitTopLevel(const QString& list) {
  QStringList items;
  TNesting nesting;
  QString item;
  for (const QChar c : list) {
    // Only commas outside quotes at depth 0 split, so "IF(a,b,c), d" gives "IF(a,b,c)" and " d".
    if (nesting.Take(c) && c == u',' && nesting.Depth() == 0) {
      items << item;
      item.clear();
      continue;
    }
    item += c;
  }
  // A last item of only whitespace is dropped: "a, b," yields two items and an empty list yields
  // none.
  if (!item.trimmed().isEmpty()) items << item;
  return items;
}

QStringList SelectListItems(const QString& sql) {
  QString statement = sql.trimmed();
  // For "SELECT * FROM (SELECT a, b FROM t) x" the list of the inner select is read instead of
  // "*".
  if (statement.left(15).compare(QLatin1String("SELECT * FROM ("), Qt::CaseInsensitive) == 0) {
    const qsizetype open = statement.indexOf(u'(');
    // Searching from 2 passes over the outer SELECT at 0 and finds the inner one; the slice then
    // runs up to the matching closing parenthesis.
    const qsizetype inner = statement.indexOf(QLatin1String("SELECT"), 2, Qt::CaseInsensitive);
    const qsizetype close = MatchingParen(statement, open);
    if (inner >= 0 && close > inner) statement = statement.mid(inner, close - inner);
  }
  static const QRegularExpression selectWord(QStringLiteral("SELECT\\s"),
                                             QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression fromWord(QStringLiteral("\\sFROM\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
  const auto select = selectWord.match(statement);
  if (!select.hasMatch()) return {};
  const qsizetype start = select.capturedEnd();
  // FROM is searched only after SELECT; with no FROM, mid with -1 takes the rest of the statement.
  const auto from = fromWord.match(statement, start);
  QString list = statement.mid(start, from.hasMatch() ? from.capturedStart() - start : -1).trimmed();
  static const QRegularExpression distinct(QStringLiteral("^DISTINCT\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
  list.remove(distinct);
  QStringList items;
  for (const QString& item : SplitTopLevel(list)) items << item.trimmed();
  return items;
}

QStringList ColumnasSelect(const QString& sql, bool aliasOnly) {
  QStringList columns;
  for (const QString& item : SelectListItems(sql))
    columns << (aliasOnly ? ResultColumnName(item) : AliasColumna(item));
  return columns;
}

QString QuoteIdentifier(const QString& name) {
  QString inner = name;
  inner.replace(QLatin1String("`"), QLatin1String("``"));
  return u'`' + inner + u'`';
}

QString SQLTextLiteral(const QString& text) {
  QString inner = text;
  inner.replace(QLatin1String("'"), QLatin1String("''"));
  return u'\'' + inner + u'\'';
}

QString MySQLTextLiteral(const QString& text, bool noBackslashEscapes) {
  return noBackslashEscapes ? SQLTextLiteral(text) : SQLQuoted(text);
}

namespace {
// A null connection or one that is not MySQL counts as reading no backslash escapes, so
// SQLLiteralFor then gives the standard literal.
bool ReadsBackslashEscapes(const TDBConnection* connection) {
  return connection && connection->IsMySQL() && !connection->NoBackslashEscapes();
}
}  // namespace

QString SQLLiteralFor(const TDBConnection* connection, const QString& text) {
  return ReadsBackslashEscapes(connection) ? SQLQuoted(text) : SQLTextLiteral(text);
}

QString SQLContainsPattern(const TDBConnection* connection, const QString& text) {
  const bool mySql = connection && connection->IsMySQL();
  QString pattern = text;
  // MySQL's LIKE takes a backslash as its escape character.
  if (mySql) pattern.replace(QLatin1String("\\"), QLatin1String("\\\\"));
  const QString literal = SQLLiteralFor(connection, u'%' + pattern + u'%');
  // Without backslash escapes MySQL's LIKE has no escape character while MariaDB's keeps the backslash:
  // named, both read the pattern alike.
  if (mySql && connection->NoBackslashEscapes()) return literal + QStringLiteral(" ESCAPE '\\'");
  return literal;
}
