/*
 * Parses a foreign key clause with regular expressions after dropping MySQL backquotes, and
 * compares two keys field by field in a normalized form that ignores the constraint name.
 */
#include "db/ForeignKey.h"

#include <QRegularExpression>

namespace {
QString Action(const QString& text, const QString& event) {
  static const QString actions = QStringLiteral("(RESTRICT|CASCADE|SET NULL|NO ACTION)");
  const QRegularExpression re(QStringLiteral("ON\\s+") + event + QStringLiteral("\\s+") + actions,
                              QRegularExpression::CaseInsensitiveOption);
  // When the ON clause is absent the capture is empty, so the action is an empty string.
  return re.match(text).captured(1).toUpper();
}

// SHOW CREATE TABLE leaves out RESTRICT, the default action.
QString Normal(const QString& s) {
  QString t = s.trimmed().toUpper();
  t.remove(u' ');
  return t == QLatin1String("RESTRICT") ? QString() : t;
}
}  // namespace

TForeignKey TForeignKey::Parse(const QString& clause) {
  QString text = clause;
  // Backquotes are removed so that quoted and bare names match the same patterns.
  text.remove(u'`');
  TForeignKey key;
  static const QRegularExpression re(
      QStringLiteral("(?:CONSTRAINT\\s+(\\S+)\\s+)?FOREIGN\\s+KEY\\s*(?:\\S+\\s*)?\\(([^)]*)\\)\\s*"
                     "REFERENCES\\s+(\\S+?)\\s*\\(([^)]*)\\)"),
      QRegularExpression::CaseInsensitiveOption);
  // For example, "CONSTRAINT fk FOREIGN KEY (a) REFERENCES t (b) ON DELETE CASCADE" captures fk,
  // a, t and b, with OnDelete CASCADE and OnUpdate empty.
  const auto m = re.match(text);
  // Text with no foreign key gives a key whose fields are all empty.
  if (!m.hasMatch()) return key;
  key.Name = m.captured(1).trimmed();
  key.Columns = m.captured(2).trimmed();
  key.ReferencedTable = m.captured(3).trimmed();
  key.ReferencedColumns = m.captured(4).trimmed();
  key.OnDelete = Action(text, QStringLiteral("DELETE"));
  key.OnUpdate = Action(text, QStringLiteral("UPDATE"));
  return key;
}

bool TForeignKey::SameAs(const TForeignKey& o) const {
  // Spaces are removed before comparing, so "a, b" equals "a,b", and an empty action equals
  // RESTRICT.
  return Normal(Columns) == Normal(o.Columns) && Normal(ReferencedTable) == Normal(o.ReferencedTable) &&
         Normal(ReferencedColumns) == Normal(o.ReferencedColumns) && Normal(OnUpdate) == Normal(o.OnUpdate) &&
         Normal(OnDelete) == Normal(o.OnDelete);
}
