/*
 * Parses a filter text into a tree of conditions and evaluates it row by row on a memory table.
 * Tokenize turns the text into names, bracketed names, quoted texts, numbers, operators and
 * parentheses. TParser builds the tree by recursive descent, with OR binding looser than AND and
 * AND looser than NOT. It resolves field names to column indexes of the given table and turns
 * literals into values of the field's type or into regular expressions. Nodes are immutable and
 * held by shared_ptr, so copies of a TFilterExpression share one tree; with no tree Accepts
 * answers true.
 */
#include "devtools/FilterExpression.h"

#include <QRegularExpression>
#include <optional>
#include <vector>

#include "db/DBError.h"
#include "db/MemTable.h"

namespace {
enum class TToken { Name, QuotedName, Text, Number, Operator, Open, Close, End };

struct TLexeme {
  TToken kind = TToken::End;
  QString text;
  int position = 0;  // 1-based, for messages
};

// Syntax errors raise EDatabaseError with the kind EParserError, the same exception type that an
// unknown field raises.
[[noreturn]] void SyntaxError(const QString& message) {
  throw EDatabaseError(message, QStringLiteral("EParserError"));
}

std::vector<TLexeme> Tokenize(const QString& text) {
  std::vector<TLexeme> tokens;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto isNameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
  while (i < n) {
    const QChar c = text[i];
    const int position = static_cast<int>(i) + 1;
    if (c.isSpace()) {
      ++i;
    } else if (c == u'(' || c == u')') {
      tokens.push_back({c == u'(' ? TToken::Open : TToken::Close, QString(c), position});
      ++i;
    } else if (c == u'\'') {
      QString value;
      // Inside a quoted text a doubled quote stands for one quote, so 'O''Neil' gives O'Neil. A
      // text that reaches the end unclosed is reported at its opening quote.
      for (++i;; ++i) {
        if (i >= n) SyntaxError(QStringLiteral("Texto sin cerrar en la posición %1").arg(position));
        if (text[i] == u'\'') {
          if (i + 1 < n && text[i + 1] == u'\'') {
            value += u'\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        value += text[i];
      }
      tokens.push_back({TToken::Text, value, position});
    } else if (c == u'[') {
      // A bracketed name runs to the first ']' and is trimmed, so it may hold spaces or a reserved
      // word such as [and].
      const qsizetype end = text.indexOf(u']', i);
      if (end < 0) SyntaxError(QStringLiteral("Nombre sin cerrar en la posición %1").arg(position));
      tokens.push_back({TToken::QuotedName, text.mid(i + 1, end - i - 1).trimmed(), position});
      i = end + 1;
    } else if (c.isDigit() || (c == u'-' && i + 1 < n && text[i + 1].isDigit())) {
      qsizetype end = i + 1;
      while (end < n && (text[end].isDigit() || text[end] == u'.')) ++end;
      tokens.push_back({TToken::Number, text.mid(i, end - i), position});
      i = end;
    } else if (isNameChar(c)) {
      qsizetype end = i + 1;
      while (end < n && isNameChar(text[end])) ++end;
      tokens.push_back({TToken::Name, text.mid(i, end - i), position});
      i = end;
    } else if (QStringLiteral("=<>!").contains(c)) {
      QString op(c);
      // The two-character operators are "<=", ">=", "==", "!=" and "<>"; a lone "!" is rejected
      // here, and "==" is lexed but ParseOperator accepts no such operator.
      if (i + 1 < n && (text[i + 1] == u'=' || (c == u'<' && text[i + 1] == u'>'))) op += text[i + 1];
      if (op == QLatin1String("!"))
        SyntaxError(QStringLiteral("Carácter no válido '!' en la posición %1").arg(position));
      tokens.push_back({TToken::Operator, op, position});
      i += op.size();
    } else {
      SyntaxError(QStringLiteral("Carácter no válido '%1' en la posición %2").arg(c).arg(position));
    }
  }
  // The End token carries the position just past the text and always comes last, which is what
  // lets Peek and Take stop there.
  tokens.push_back({TToken::End, QString(), static_cast<int>(n) + 1});
  return tokens;
}

enum class TCompare { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual, Like };

// A field (column >= 0) or a literal (an invalid value is null).
struct TOperand {
  int column = -1;
  QVariant value;
};

// Only these types compare by number; values of any other type, dates and texts among them, are
// compared as text.
bool IsNumeric(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
      return true;
    default:
      return false;
  }
}
}  // namespace

struct TFilterExpression::TNode {
  enum class Kind { And, Or, Not, Compare, IsNull };
  Kind kind = Kind::Compare;
  std::shared_ptr<const TNode> left, right;
  TOperand a, b;
  TCompare op = TCompare::Equal;
  bool negate = false;                      // is not null
  std::optional<QRegularExpression> match;  // like, or = / <> against 'text*'

  QVariant ValueOf(const TOperand& operand, const TMemTable& table, int row) const {
    return operand.column >= 0 ? table.RowValue(row, operand.column) : operand.value;
  }

  bool Evaluate(const TMemTable& table, int row) const {
    switch (kind) {
      case Kind::And:
        return left->Evaluate(table, row) && right->Evaluate(table, row);
      case Kind::Or:
        return left->Evaluate(table, row) || right->Evaluate(table, row);
      case Kind::Not:
        return !left->Evaluate(table, row);
      case Kind::IsNull:
        // isValid() == negate: IS NULL (negate false) holds for an invalid value, IS NOT NULL for
        // a valid one.
        return ValueOf(a, table, row).isValid() == negate;
      case Kind::Compare:
        break;
    }
    const QVariant x = ValueOf(a, table, row);
    const QVariant y = ValueOf(b, table, row);
    // Any comparison with a null is false, <> included, so "x = null" never matches a row.
    if (!x.isValid() || !y.isValid()) return false;
    if (match) {
      // A field value is matched through the field's TextOf form, a literal through its plain
      // text.
      const QString text = a.column >= 0 ? table.Fields(a.column).TextOf(x) : x.toString();
      const bool matched = match->match(text).hasMatch();
      return op == TCompare::NotEqual ? !matched : matched;
    }
    // Two numbers compare by value (10 > 9); any other pair compares as text without case, so "10"
    // sorts before "9" when either side is a text.
    const int order = IsNumeric(x) && IsNumeric(y) ? (x.toDouble() < y.toDouble()   ? -1
                                                      : x.toDouble() > y.toDouble() ? 1
                                                                                    : 0)
                                                   : x.toString().compare(y.toString(), Qt::CaseInsensitive);
    switch (op) {
      case TCompare::Equal:
        return order == 0;
      case TCompare::NotEqual:
        return order != 0;
      case TCompare::Less:
        return order < 0;
      case TCompare::Greater:
        return order > 0;
      case TCompare::LessOrEqual:
        return order <= 0;
      case TCompare::GreaterOrEqual:
        return order >= 0;
      case TCompare::Like:
        // LIKE without a prepared pattern, as between two fields, falls through to false.
        break;
    }
    return false;
  }
};

namespace {
using TNodePtr = std::shared_ptr<const TFilterExpression::TNode>;
using TNode = TFilterExpression::TNode;

class TParser {
 public:
  TParser(const QString& text, const TMemTable& table) : tokens_(Tokenize(text)), table_(table) {}

  TNodePtr ParseAll() {
    if (Peek().kind == TToken::End) return nullptr;
    TNodePtr root = ParseOr();
    if (Peek().kind != TToken::End)
      SyntaxError(QStringLiteral("Sobra texto en la posición %1: %2").arg(Peek().position).arg(Peek().text));
    return root;
  }

 private:
  const TLexeme& Peek() const { return tokens_[at_]; }
  // At the End token Take stays put, so taking past the end keeps answering End.
  const TLexeme& Take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }
  bool IsWord(const TLexeme& t, const char* word) const {
    return t.kind == TToken::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }
  bool TakeWord(const char* word) {
    if (!IsWord(Peek(), word)) return false;
    Take();
    return true;
  }

  static TNodePtr Join(TNode::Kind kind, TNodePtr left, TNodePtr right) {
    auto node = std::make_shared<TNode>();
    node->kind = kind;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
  }

  // "a=1 or b=2 and c=3" groups as a=1 or (b=2 and c=3); repeated ORs and ANDs nest to the left.
  TNodePtr ParseOr() {
    TNodePtr node = ParseAnd();
    while (TakeWord("or")) node = Join(TNode::Kind::Or, node, ParseAnd());
    return node;
  }

  TNodePtr ParseAnd() {
    TNodePtr node = ParseNot();
    while (TakeWord("and")) node = Join(TNode::Kind::And, node, ParseNot());
    return node;
  }

  TNodePtr ParseNot() {
    // NOT covers only the next NOT, parenthesised group or comparison: "not a=1 and b=2" is (not
    // a=1) and b=2.
    if (TakeWord("not")) return Join(TNode::Kind::Not, ParseNot(), nullptr);
    if (Peek().kind == TToken::Open) {
      Take();
      TNodePtr inner = ParseOr();
      if (Peek().kind != TToken::Close)
        SyntaxError(QStringLiteral("Se esperaba ')' en la posición %1").arg(Peek().position));
      Take();
      return inner;
    }
    return ParseComparison();
  }

  TOperand ParseOperand() {
    const TLexeme& t = Take();
    switch (t.kind) {
      case TToken::Text:
        return {-1, t.text};
      case TToken::Number: {
        bool ok = false;
        const qlonglong whole = t.text.toLongLong(&ok);
        if (ok) return {-1, whole};
        const double real = t.text.toDouble(&ok);
        if (!ok)
          SyntaxError(QStringLiteral("Número no válido en la posición %1: %2").arg(t.position).arg(t.text));
        return {-1, real};
      }
      case TToken::Name:
        // A bare null is the invalid QVariant. The reserved words cannot stand as bare field
        // names; bracketed they can.
        if (IsWord(t, "null")) return {-1, QVariant()};
        for (const char* word : {"and", "or", "not", "is", "like"})
          if (IsWord(t, word))
            SyntaxError(QStringLiteral("Se esperaba un campo o un valor en la posición %1").arg(t.position));
        // Any other bare name is looked up like a bracketed one, so an unknown field raises while
        // parsing, not during evaluation.
        [[fallthrough]];
      case TToken::QuotedName: {
        const TField* field = table_.FindField(t.text);
        if (!field) throw EDatabaseError(QStringLiteral("Campo '%1' no encontrado").arg(t.text));
        return {field->Index(), QVariant()};
      }
      default:
        break;
    }
    if (t.kind == TToken::End) SyntaxError(QStringLiteral("El filtro termina antes de tiempo"));
    SyntaxError(QStringLiteral("Se esperaba un campo o un valor en la posición %1").arg(t.position));
  }

  TCompare ParseOperator() {
    const TLexeme& t = Take();
    if (IsWord(t, "like")) return TCompare::Like;
    if (t.kind == TToken::Operator) {
      if (t.text == QLatin1String("=")) return TCompare::Equal;
      // Both <> and != mean not equal.
      if (t.text == QLatin1String("<>") || t.text == QLatin1String("!=")) return TCompare::NotEqual;
      if (t.text == QLatin1String("<")) return TCompare::Less;
      if (t.text == QLatin1String(">")) return TCompare::Greater;
      if (t.text == QLatin1String("<=")) return TCompare::LessOrEqual;
      if (t.text == QLatin1String(">=")) return TCompare::GreaterOrEqual;
    }
    SyntaxError(QStringLiteral("Se esperaba un operador de comparación en la posición %1").arg(t.position));
  }

  TNodePtr ParseComparison() {
    auto node = std::make_shared<TNode>();
    node->a = ParseOperand();
    // IS [NOT] NULL uses only the left operand and takes no operator.
    if (TakeWord("is")) {
      node->kind = TNode::Kind::IsNull;
      node->negate = TakeWord("not");
      if (!TakeWord("null"))
        SyntaxError(QStringLiteral("Se esperaba NULL en la posición %1").arg(Peek().position));
      return node;
    }
    node->op = ParseOperator();
    node->b = ParseOperand();
    // The field goes first, so that a literal can be read as a value of its type.
    if (node->a.column < 0 && node->b.column >= 0) {
      // Swapping turns "5 < Precio" into "Precio > 5"; Mirrored flips only the ordering operators
      // and leaves the others as they are.
      std::swap(node->a, node->b);
      node->op = Mirrored(node->op);
    }
    // Only a non-null literal compared with a field is prepared; field-to-field and
    // literal-to-literal comparisons keep their raw values.
    if (node->a.column >= 0 && node->b.column < 0 && node->b.value.isValid()) PrepareLiteral(*node);
    return node;
  }

  static TCompare Mirrored(TCompare op) {
    switch (op) {
      case TCompare::Less:
        return TCompare::Greater;
      case TCompare::Greater:
        return TCompare::Less;
      case TCompare::LessOrEqual:
        return TCompare::GreaterOrEqual;
      case TCompare::GreaterOrEqual:
        return TCompare::LessOrEqual;
      default:
        return op;
    }
  }

  void PrepareLiteral(TNode& node) const {
    const TField& field = table_.Fields(node.a.column);
    const QString text = node.b.value.toString();
    const bool isText = node.b.value.metaType().id() == QMetaType::QString;
    if (node.op == TCompare::Like) {
      QString pattern;
      for (const QChar c : text)
        pattern += c == u'%'   ? QStringLiteral(".*")
                   : c == u'_' ? QStringLiteral(".")
                               : QRegularExpression::escape(QString(c));
      node.match.emplace(
          QRegularExpression::anchoredPattern(pattern),
          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
      return;
    }
    // A quoted literal ending in * under = or <> is a prefix match: Ciudad = 'Ma*' matches Madrid
    // and MARACAY, and <> matches the other rows. A numeric literal never gets this.
    if (isText && text.endsWith(u'*') && (node.op == TCompare::Equal || node.op == TCompare::NotEqual)) {
      node.match.emplace(QStringLiteral("^") + QRegularExpression::escape(text.chopped(1)),
                         QRegularExpression::CaseInsensitiveOption);
      return;
    }
    // Text fields keep the literal as text; other fields convert it to their stored type, so a
    // number compares with numbers and a date literal with the stored date.
    node.b.value = IsTextFieldType(field.DataType()) ? QVariant(text) : field.Convert(node.b.value);
  }

  std::vector<TLexeme> tokens_;
  size_t at_ = 0;
  const TMemTable& table_;
};
}  // namespace

TFilterExpression TFilterExpression::Parse(const QString& text, const TMemTable& table) {
  TFilterExpression filter;
  // A text of only whitespace gives no tree, which Accepts treats as accepting every row.
  filter.root_ = TParser(text, table).ParseAll();
  return filter;
}

bool TFilterExpression::Accepts(const TMemTable& table, int row) const {
  return !root_ || root_->Evaluate(table, row);
}
