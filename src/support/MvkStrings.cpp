/*
 * String helpers used across the program. They escape and quote values for MySQL statements,
 * compare dotted version strings piece by piece, and shape error messages into a bulleted,
 * sentence-cased list joined with CRLF. The rest parse paths, delimited lists and words.
 * FormatErrorText is the one formatter behind AppendErrorText, ErrorListText and AddErrorLine, so
 * text added through any of them looks alike.
 */
#include "support/MvkStrings.h"

#include <QRegularExpression>
#include <vector>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Only A-Z and a-z change case; accented letters such as "Á" stay as written.
QChar AsciiLower(QChar c) { return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c; }
QChar AsciiUpper(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }

QString LeftTrimmed(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  return text.mid(i);
}

QString RightTrimmed(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text[n - 1].isSpace()) --n;
  return text.left(n);
}

// Compares two digit strings as unbounded integers.
int CompareDigits(const QString& a, const QString& b) {
  // Leading zeros are stripped but the last digit is kept, so "007" becomes "7" and "000" becomes
  // "0". Then the longer string is larger, and equal lengths compare as text: "10" beats "9" by
  // length.
  auto significant = [](const QString& s) {
    qsizetype i = 0;
    while (i + 1 < s.size() && s[i] == u'0') ++i;
    return s.mid(i);
  };
  const QString x = significant(a);
  const QString y = significant(b);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  return x.compare(y);
}

// Takes the trimmed piece before the first "." and leaves the trimmed rest in text.
QString TakeVersionPiece(QString& text) {
  // Without a dot the whole trimmed text becomes the piece and the rest is cleared, which ends the
  // loop in CompareVersions.
  const qsizetype dot = text.indexOf(u'.');
  QString piece;
  if (dot < 0) {
    piece = text.trimmed();
    text.clear();
  } else {
    piece = text.left(dot).trimmed();
    text = text.mid(dot + 1).trimmed();
  }
  return piece;
}

// A word that mixes cases with a capital after its first letter ("dBFS", "MP4Box") is a unit or a name
// whose spelling carries meaning; a word in capitals only is shouting.
bool MixedCaseWord(const QString& line, qsizetype start, qsizetype end) {
  // For "dBFS", "d" is lower and "B" is a capital after a letter, so the result is true. "ERROR"
  // has no lower-case letter and "Hola" has no inner capital, so both are false.
  bool lower = false, innerUpper = false, letterSeen = false;
  for (qsizetype i = start; i < end; ++i) {
    lower = lower || line[i].isLower();
    innerUpper = innerUpper || (letterSeen && line[i].isUpper());
    letterSeen = letterSeen || line[i].isLetter();
  }
  return lower && innerUpper;
}

// Lower-cases A-Z and upper-cases the first letter, except inside double quotes, in words that hold a
// path separator (a path shown to the user must keep its exact spelling on a case-sensitive system) and
// in words of mixed case.
QString SentenceCase(const QString& line) {
  // Quote characters are kept themselves and toggle the state; after an unmatched quote, the rest
  // of the line is kept.
  std::vector<bool> keep(static_cast<size_t>(line.size()), false);
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i] == u'"') quoted = !quoted;
    keep[i] = quoted || line[i] == u'"';
  }
  for (qsizetype start = 0; start < line.size();) {
    if (line[start].isSpace()) {
      ++start;
      continue;
    }
    qsizetype end = start;
    bool isPath = false;
    while (end < line.size() && !line[end].isSpace()) {
      isPath = isPath || line[end] == u'/' || line[end] == u'\\';
      ++end;
    }
    // Traced: "ERROR en C:/Datos" lowers "ERROR" and "en" but keeps "C:/Datos" for its separator,
    // then the first letter is raised, giving "Error en C:/Datos".
    if (isPath || MixedCaseWord(line, start, end))
      for (qsizetype i = start; i < end; ++i) keep[i] = true;
    start = end;
  }
  QString out = line;
  for (qsizetype i = 0; i < out.size(); ++i)
    if (!keep[i]) out[i] = AsciiLower(out[i]);
  if (!out.isEmpty()) out[0] = AsciiUpper(out[0]);
  return out;
}

// Word characters are lower-case a-z except "h", plus "ñ"; capitals, digits and everything else
// separate words.
bool IsWordChar(QChar c) { return (c >= u'a' && c <= u'z' && c != u'h') || c == u'ñ'; }
}  // namespace

// Backslash-escapes the characters special inside a quoted MySQL string. "%" and "_" are escaped
// only when forLike is set, since only LIKE patterns treat them as wildcards.
QString EscapeMySQL(const QString& text, bool forLike) {
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\':
        out += QStringLiteral("\\\\");
        break;
      case 0:
        out += QStringLiteral("\\0");
        break;
      case 8:
        out += QStringLiteral("\\b");
        break;
      case '\t':
        out += QStringLiteral("\\t");
        break;
      case '\n':
        out += QStringLiteral("\\n");
        break;
      case '\r':
        out += QStringLiteral("\\r");
        break;
      case 26:
        out += QStringLiteral("\\Z");
        break;
      case '"':
        out += QStringLiteral("\\\"");
        break;
      case '\'':
        out += QStringLiteral("\\'");
        break;
      case '%':
        out += forLike ? QStringLiteral("\\%") : QStringLiteral("%");
        break;
      case '_':
        out += forLike ? QStringLiteral("\\_") : QStringLiteral("_");
        break;
      default:
        out += c;
    }
  }
  return out;
}

QString SQLQuoted(const QString& text, int maxLength) {
  QString value = text;
  // Truncation happens before escaping, so the limit counts the user's characters. With maxLength
  // 5, "abcdefg" becomes "abc.."; maxLength 0 or below means no limit.
  if (maxLength > 0 && value.size() > maxLength)
    value = value.left(std::max(maxLength - 2, 0)) + QStringLiteral("..");
  return u'\'' + EscapeMySQL(value) + u'\'';
}

QString SQLDateTime(TDateTime value) {
  return u'\'' + FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), value) + u'\'';
}

QString SQLDate(TDateTime value) {
  return u'\'' + FormatDateTime(QStringLiteral("yyyy-mm-dd"), value) + u'\'';
}

int CompareVersions(const QString& a, const QString& b, int parts) {
  // Upper-casing makes letter pieces compare without case, and identical strings return 0 at once.
  QString restA = a.trimmed().toUpper();
  QString restB = b.trimmed().toUpper();
  if (restA == restB) return 0;
  int result = 0;
  int compared = 0;
  do {
    const QString pieceA = TakeVersionPiece(restA);
    const QString pieceB = TakeVersionPiece(restB);
    ++compared;
    // Numeric pieces compare by value, so "1.10" is greater than "1.9". When either piece is not
    // numeric, the pieces compare as text.
    result = (IsNumber(pieceA) && IsNumber(pieceB)) ? CompareDigits(pieceA, pieceB) : pieceA.compare(pieceB);
  } while (result == 0 && !restA.isEmpty() && !restB.isEmpty() && (parts <= 0 || compared < parts));
  // Within the limit, the side with pieces left is greater: "1.2.1" against "1.2" with parts 3
  // returns 1. With parts 0 or below this step is skipped, so the two compare equal.
  if (result == 0 && parts > 0 && compared < parts) return !restA.isEmpty() ? 1 : !restB.isEmpty() ? -1 : 0;
  return result;
}

// Only the counts are compared, so ")(" counts as balanced.
bool BalancedParentheses(const QString& text) { return text.count(u'(') == text.count(u')'); }

QString FormatErrorText(const QString& text) {
  const QString trimmed = text.trimmed();
  // Blank input gives an empty result, which AppendErrorText and AddErrorLine use to add nothing.
  if (trimmed.isEmpty()) return QString();
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = trimmed.split(lineBreak);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString& line = lines[i];
    if (line.trimmed().isEmpty()) {
      line.clear();  // a blank separator line stays blank
      continue;
    }
    // The first line gets a "- " bullet and later lines a two-space indent; lines already starting
    // that way keep their own case. Traced: "ERROR al copiar\nfalta disco" becomes "- Error al
    // copiar.\r\n  Falta disco."
    if (i == 0 && !line.startsWith(QStringLiteral("- ")))
      line = QStringLiteral("- ") + SentenceCase(LeftTrimmed(line));
    else if (i > 0 && !line.startsWith(QStringLiteral("  ")))
      line = QStringLiteral("  ") + SentenceCase(LeftTrimmed(line));
    line = RightTrimmed(line);
    // Every non-blank line ends in "." unless it already ends in "." or ":".
    if (!line.endsWith(u'.') && !line.endsWith(u':')) line += u'.';
  }
  return lines.join(kCrLf).trimmed();
}

void AppendErrorText(const QString& text, QString& acc, bool atStart) {
  const QString line = FormatErrorText(text);
  if (line.isEmpty()) return;
  // With atStart the new text goes before what was gathered, otherwise after it.
  if (acc.isEmpty())
    acc = line;
  else
    acc = atStart ? line + kCrLf + acc : acc + kCrLf + line;
}

QString ErrorListText(const QStringList& list) {
  QStringList out;
  out.reserve(list.size());
  for (const QString& line : list)
    out << (line.startsWith(QStringLiteral("\\*")) ? line.mid(2) : FormatErrorText(line));
  return out.join(kCrLf);
}

bool AddErrorLine(QStringList& list, const QString& text) {
  const QString line = FormatErrorText(text);
  // Duplicates are compared after formatting, so "error x" and "Error x." count as one line.
  if (line.isEmpty() || list.contains(line)) return false;
  list << line;
  return true;
}

// Without "/", lastIndexOf gives -1 and the whole string is returned.
QString URLFileName(const QString& url) { return url.mid(url.lastIndexOf(u'/') + 1); }

QString FileBaseName(const QString& path) {
  // Either separator counts, and only the text after the last dot is dropped: "C:\a\b.tar.gz"
  // gives "b.tar", and ".ini" gives an empty name.
  const qsizetype sep = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  const QString name = path.mid(sep + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

bool InDelimitedList(const QString& item, const QString& delimiter, const QString& list, bool trimParts,
                     bool caseSensitive) {
  // An empty list contains nothing, not even an empty item.
  if (list.isEmpty()) return false;
  auto norm = [&](const QString& s) {
    const QString t = trimParts ? s.trimmed() : s;
    return caseSensitive ? t : t.toUpper();
  };
  const QString wanted = norm(item);
  const QString all = caseSensitive ? list : list.toUpper();
  const QString delim = caseSensitive ? delimiter : delimiter.toUpper();
  // When the delimiter is absent or empty, the whole list is compared as one item.
  if (delim.isEmpty() || !all.contains(delim)) return norm(all) == wanted;
  for (const QString& part : all.split(delim))
    if (norm(part) == wanted) return true;
  return false;
}

// Only ASCII digits count, so "-1", " 1" and "1.5" are not numbers.
bool IsNumber(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

QString Capitalize(const QString& text, bool lowerRest, bool eachWord) {
  QString out = text;
  if (lowerRest)
    for (QChar& c : out) c = AsciiLower(c);
  for (qsizetype i = 0; i < out.size(); ++i) {
    // With eachWord, a character after a space, parenthesis, comma or period starts a word: "juan
    // (perez)" becomes "Juan (Perez)".
    const bool startsWord = i == 0 || (eachWord && QStringLiteral(" (),.").contains(out[i - 1]));
    if (startsWord) out[i] = AsciiUpper(out[i]);
  }
  return out;
}

int CharKind(QChar ch) {
  // Kinds: 0 for a vowel (accented ones included), 1 for any other A-Z letter or "ñ"/"Ñ", 2 for
  // anything else.
  static const QString vowels = QStringLiteral("AEIOUaeiouÁÉÍÓÚáéíóú");
  if (vowels.contains(ch)) return 0;
  if ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z') || ch == u'Ñ' || ch == u'ñ') return 1;
  return 2;
}

QString BoolToText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

void SplitByDelimiters(const QString& text, const QStringList& delimiters, QStringList& list) {
  // The earliest delimiter wins, and at the same position the first one listed wins. Adjacent
  // delimiters give an empty piece: "a,,b" gives "a", "" and "b". A trailing delimiter adds
  // nothing, and blank text adds no piece.
  QString rest = text.trimmed();
  while (!rest.isEmpty()) {
    qsizetype best = -1;
    qsizetype bestLength = 0;
    for (const QString& delimiter : delimiters) {
      if (delimiter.isEmpty()) continue;
      const qsizetype at = rest.indexOf(delimiter);
      if (at >= 0 && (best < 0 || at < best)) {
        best = at;
        bestLength = delimiter.size();
      }
    }
    if (best < 0) {
      list << rest;
      return;
    }
    list << rest.left(best).trimmed();
    rest = rest.mid(best + bestLength).trimmed();
  }
}

void SplitByDelimiters(const QString& text, const QString& delimiter, QStringList& list) {
  SplitByDelimiters(text, QStringList{delimiter}, list);
}

QString NextWord(const QString& text, int from) {
  // from is 1-based, and values below 1 act as 1. The rest of the word at from is skipped, then
  // the gap, then the next word is taken: NextWord("el perro", 1) gives "perro".
  qsizetype i = std::max(from, 1) - 1;
  while (i < text.size() && IsWordChar(text[i])) ++i;
  while (i < text.size() && !IsWordChar(text[i])) ++i;
  const qsizetype start = i;
  while (i < text.size() && IsWordChar(text[i])) ++i;
  return text.mid(start, i - start);
}
