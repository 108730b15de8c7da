#include "db/Soundex.h"

namespace {
// The letter's digit; '0' for vowels and Y (they separate runs), 0 for H and W (they do not).
char DigitOf(char letter) {
  switch (letter) {
    case 'B':
    case 'F':
    case 'P':
    case 'V':
      return '1';
    case 'C':
    case 'G':
    case 'J':
    case 'K':
    case 'Q':
    case 'S':
    case 'X':
    case 'Z':
      return '2';
    case 'D':
    case 'T':
      return '3';
    case 'L':
      return '4';
    case 'M':
    case 'N':
      return '5';
    case 'R':
      return '6';
    case 'H':
    case 'W':
      return 0;
    default:
      return '0';
  }
}

// The text's letters A-Z in capitals, accents removed.
QByteArray BaseLetters(const QString& text) {
  QByteArray letters;
  for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
    const char16_t upper = c.toUpper().unicode();
    if (upper >= u'A' && upper <= u'Z') letters += static_cast<char>(upper);
  }
  return letters;
}
}  // namespace

QString Soundex(const QString& text) {
  const QByteArray letters = BaseLetters(text);
  if (letters.isEmpty()) return QString();
  QByteArray code(1, letters[0]);
  char last = DigitOf(letters[0]);
  for (qsizetype i = 1; i < letters.size() && code.size() < 4; ++i) {
    const char digit = DigitOf(letters[i]);
    if (digit == 0) continue;
    if (digit != '0' && digit != last) code += digit;
    last = digit;
  }
  return QString::fromLatin1(code.leftJustified(4, '0'));
}
