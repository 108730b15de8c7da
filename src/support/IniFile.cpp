/*
 * Edits INI files the way Windows' profile functions read them, while keeping everything else in
 * the file as it was. TIniFile loads the file into lines that each keep their own line break, and
 * remembers its encoding: UTF-16 in either byte order, UTF-8 with or without a mark, or
 * Windows-1252. Reads search that snapshot through Find. Every write reloads first, changes or
 * inserts one line, and Save writes all the lines back in the same encoding through a save file.
 */
#include "support/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <climits>
#include <mutex>

#include "support/DebugLog.h"
#include "support/Windows1252.h"

namespace {
// Byte-order marks; the one found when loading is written back when saving.
const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray kUtf16LEMark = QByteArrayLiteral("\xFF\xFE");
const QByteArray kUtf16BEMark = QByteArrayLiteral("\xFE\xFF");

bool IsComment(QStringView trimmed) { return trimmed.startsWith(u';') || trimmed.startsWith(u'#'); }

// The name of a "[name]" line; false for any other line.
bool SectionName(QStringView line, QString& name) {
  // "[ Main ]" gives "Main"; with no closing bracket, the rest of the line is the name.
  const QStringView trimmed = line.trimmed();
  if (!trimmed.startsWith(u'[')) return false;
  const qsizetype close = trimmed.indexOf(u']');
  name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed().toString();
  return true;
}

// The key of a "key=value" line; false for comments and lines without "=".
bool KeyName(QStringView line, QStringView& key) {
  const QStringView trimmed = line.trimmed();
  // The '=' is searched for in the untrimmed line, and only the part before it is trimmed: " key =
  // v" gives "key". A line starting with '[' is a section line even without ']'.
  if (trimmed.isEmpty() || IsComment(trimmed) || trimmed.startsWith(u'[')) return false;
  const qsizetype equal = line.indexOf(u'=');
  if (equal < 0) return false;
  key = line.left(equal).trimmed();
  return true;
}

// Section and key names compare case-insensitively.
bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool IsQuote(QChar c) { return c == u'"' || c == u'\''; }

// One pair of equal quotes around the whole value is no part of it.
QString Unquoted(const QString& raw) {
  // 'abc' gives abc, while "abc' stays as it is because its quotes differ.
  if (raw.size() >= 2 && IsQuote(raw.front()) && raw.back() == raw.front()) return raw.mid(1, raw.size() - 2);
  return raw;
}

// What must be written so that the value reads back as it is.
QString Protected(const QString& value) {
  const bool quoted = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
  // A value with a blank at either end, or one already wrapped in equal quotes, gets another pair
  // of double quotes. So a value with a leading blank reads back with that blank, and a quoted
  // value reads back with its quotes.
  return quoted || value != value.trimmed() ? u'"' + value + u'"' : value;
}

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The result of reading a number the way Windows reads an integer value.
struct TWindowsInteger {
  int value = 0;
  bool plain = false;  // nothing but a sign and digits, within the range of an int
  qsizetype end = 0;   // where the number stops
};

// Blanks, an optional sign, then the digits up to the first other character; no digits read 0. The
// digits wrap around 32 bits, as Windows' reading does.
TWindowsInteger ReadWindowsInteger(QStringView text) {
  // "4294967297" wraps to 1 and is not plain, because it lies beyond an int. "-1" wraps to
  // 0xFFFFFFFF and casts back to -1. "12ab" gives 12 with end 2, and is not plain.
  TWindowsInteger result;
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  const qsizetype firstDigit = i;
  quint32 wrapped = 0;
  qint64 exact = 0;
  bool tooLarge = false;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    const int digit = text[i].unicode() - u'0';
    wrapped = wrapped * 10u + static_cast<quint32>(digit);
    // Once the exact value passes 2^32 it stops growing, which keeps it within 64 bits; it is used
    // only to decide whether the number is plain.
    tooLarge = tooLarge || exact > (qint64{1} << 32);
    if (!tooLarge) exact = exact * 10 + digit;
  }
  result.value = static_cast<int>(negative ? 0u - wrapped : wrapped);
  result.end = i;
  const qint64 signedExact = negative ? -exact : exact;
  // A plain number needs at least one digit, nothing after the digits, and a value in the int
  // range; leading blanks are allowed.
  result.plain =
      i > firstDigit && i == text.size() && !tooLarge && signedExact >= INT_MIN && signedExact <= INT_MAX;
  return result;
}

// A value read by Windows' rules that is no plain whole number is worth one line in the log per run:
// the person who wrote it may have meant something else.
void NoteOnce(const QString& file, const QString& section, const QString& key, const QString& text,
              int value) {
  static std::mutex mutex;
  static QSet<QString> noted;
  // Upper-cased names make every spelling of one key a single entry; a different text for the same
  // key is noted again.
  const QString id = file + u'\n' + section.toUpper() + u'\n' + key.toUpper() + u'\n' + text;
  {
    const std::lock_guard lock(mutex);
    if (noted.contains(id)) return;
    noted.insert(id);
  }
  // The log line is written after the lock is released.
  WriteLog(QStringLiteral("IniFile -> [%1] %2=%3 en %4 no es un número entero; se lee %5, como lo lee "
                          "Windows")
               .arg(section, key, text, file)
               .arg(value));
}
}  // namespace

// Loads at once; a missing file gives no lines and no error, so the first write creates the file.
TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) { Load(); }

void TIniFile::Load() {
  lines_.clear();
  error_.clear();
  QFile file(fileName_);
  if (!file.exists()) return;
  // A read error stays in error_, and WriteRaw refuses to write while it is set. So a file that
  // could not be read is never replaced by one built without its content.
  if (!file.open(QIODevice::ReadOnly)) {
    error_ = file.errorString();
    WriteLog(QStringLiteral("IniFile -> no se pudo leer %1: %2").arg(fileName_, error_));
    return;
  }
  const QByteArray bytes = file.readAll();
  QString text;
  // A UTF-16 mark decides the byte order, and its two bytes are skipped before decoding.
  if (bytes.startsWith(kUtf16LEMark) || bytes.startsWith(kUtf16BEMark)) {
    const bool little = bytes.startsWith(kUtf16LEMark);
    encoding_ = little ? TEncoding::Utf16LE : TEncoding::Utf16BE;
    QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    text = decoder(QByteArrayView(bytes).sliced(2));
  } else {
    bool utf8 = true;
    // Other files are read as UTF-8 when their bytes decode as such, and as Windows-1252
    // otherwise. The mark only decides how UTF-8 is written back.
    text = DecodeUtf8OrWindows1252(bytes, &utf8);
    encoding_ = !utf8                         ? TEncoding::Windows1252
                : bytes.startsWith(kUtf8Mark) ? TEncoding::Utf8WithMark
                                              : TEncoding::Utf8;
  }
  // Splits on CRLF, CR or LF and keeps each line's own break, so Save reproduces it; the first
  // break found becomes the break for new lines. For example, "a\r\nb" gives a with CRLF and b
  // with no break.
  bool firstBreak = true;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    const qsizetype breakSize = text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    const QString lineBreak = text.mid(i, breakSize);
    if (firstBreak) lineBreak_ = lineBreak;
    firstBreak = false;
    lines_.push_back({text.mid(start, i - start), lineBreak});
    // Steps over the LF of a CRLF; the loop's increment then moves past the break.
    i += breakSize - 1;
    start = i + 1;
  }
  // Text after the last break becomes a line with no break; a file that ends in a break gets no
  // empty last line.
  if (start < text.size()) lines_.push_back({text.mid(start), QString()});
}

// Finds the first section of that name and, within it, the first matching key; keys before any
// section are never found. The end is one past the section's last non-blank line, which is where a
// new key goes, so blank separator lines stay after it. An empty section ends right after its
// header. The scan stops at the next header, so a later section with the same name is ignored.
TIniFile::TLocation TIniFile::Find(const QString& section, const QString& key) const {
  TLocation at;
  QString name;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    const QString& line = lines_[i].text;
    if (SectionName(line, name)) {
      if (at.section >= 0) break;  // the end of the section we found
      if (SameName(name, section)) at = TLocation{i, -1, i + 1};
      continue;
    }
    if (at.section < 0) continue;
    if (!line.trimmed().isEmpty()) at.end = i + 1;
    QStringView found;
    if (at.key < 0 && !key.isEmpty() && KeyName(line, found) && SameName(found, key)) at.key = i;
  }
  return at;
}

QString TIniFile::RawValue(int line) const {
  const QString& text = lines_[line].text;
  // The key line always holds '=', since KeyName required one; the value is everything after the
  // first '=', trimmed.
  return text.mid(text.indexOf(u'=') + 1).trimmed();
}

bool TIniFile::SectionExists(const QString& section) const { return Find(section, QString()).section >= 0; }

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return Find(section, key).key >= 0;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  const int line = Find(section, key).key;
  // Reads search the lines as last loaded; only writes reload the file.
  return line < 0 ? defaultValue : Unquoted(RawValue(line));
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  const QString text = ReadString(section, key);
  // An empty value gives the default. Any other text gives a number, so "abc" reads as 0 and is
  // noted in the log.
  if (text.isEmpty()) return defaultValue;
  const TWindowsInteger number = ReadWindowsInteger(text);
  if (!number.plain) NoteOnce(fileName_, section, key, text, number.value);
  return number.value;
}

bool TIniFile::Fail(const QString& reason) {
  error_ = reason;
  WriteLog(QStringLiteral("IniFile -> no se pudo escribir %1: %2").arg(fileName_, reason));
  return false;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // Each value must stay on one line.
  if (value.contains(u'\n') || value.contains(u'\r'))
    return Fail(QStringLiteral("el valor de %1 tiene un salto de línea").arg(key));
  return WriteRaw(section, key, Protected(value));
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  // Reloads to see the value now in the file. Text after the number that starts with a blank is
  // kept, so "5 ; seconds" written as 7 becomes "7 ; seconds", while "5abc" becomes "7".
  Load();
  QString tail;
  if (const int line = Find(section, key).key; line >= 0) {
    const QString current = RawValue(line);
    const qsizetype end = ReadWindowsInteger(current).end;
    if (end > 0 && end < current.size() && current[end].isSpace()) tail = current.mid(end);
  }
  return WriteRaw(section, key, QString::number(value) + tail);
}

void TIniFile::InsertLine(int at, const QString& text) {
  // A new line takes the line break of the file's first line.
  TLine line{text, lineBreak_};
  // A file that ends without a line break keeps ending so.
  if (at == static_cast<int>(lines_.size()) && at > 0 && lines_[at - 1].lineBreak.isEmpty())
    std::swap(line.lineBreak, lines_[at - 1].lineBreak);
  lines_.insert(lines_.begin() + at, std::move(line));
}

bool TIniFile::WriteRaw(const QString& section, const QString& key, const QString& raw) {
  // Reloads so that changes other programs made to the file since the last load survive this
  // write.
  Load();
  if (!error_.isEmpty()) return Fail(error_);
  const TLocation at = Find(section, key);
  if (at.key >= 0) {
    // Keep the key as written, and the blanks around "=".
    QString& line = lines_[at.key].text;
    const qsizetype equal = line.indexOf(u'=');
    qsizetype valueStart = equal + 1;
    while (valueStart < line.size() && line[valueStart].isSpace()) ++valueStart;
    // The old value and anything after it are replaced: "x = 1" becomes "x = " followed by the new
    // value.
    line = line.left(valueStart) + raw;
  } else if (at.section >= 0) {
    InsertLine(at.end, key + u'=' + raw);
  } else {
    // A new section goes at the end of the file, after a blank separator line unless the last line
    // is already blank.
    if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty())
      InsertLine(static_cast<int>(lines_.size()), QString());
    InsertLine(static_cast<int>(lines_.size()), u'[' + section + u']');
    InsertLine(static_cast<int>(lines_.size()), key + u'=' + raw);
  }
  return Save();
}

bool TIniFile::Save() {
  QString text;
  // Lines are joined with their own breaks, so untouched lines keep their text and their breaks.
  for (const TLine& line : lines_) text += line.text + line.lineBreak;
  QByteArray bytes;
  switch (encoding_) {
    case TEncoding::Utf16LE:
    case TEncoding::Utf16BE: {
      const bool little = encoding_ == TEncoding::Utf16LE;
      QStringEncoder encoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
      bytes = (little ? kUtf16LEMark : kUtf16BEMark) + QByteArray(encoder(text));
      break;
    }
    case TEncoding::Windows1252:
      // A file in the booths' code page stays in it unless a new value needs more than it has.
      if (EncodeWindows1252(text, bytes)) break;
      // Once a value needs more than Windows-1252 offers, the file becomes UTF-8 without a mark
      // and stays that way for later saves.
      encoding_ = TEncoding::Utf8;
      [[fallthrough]];
    case TEncoding::Utf8:
    case TEncoding::Utf8WithMark:
      bytes = text.toUtf8();
      if (encoding_ == TEncoding::Utf8WithMark) bytes.prepend(kUtf8Mark);
      break;
  }
  // QSaveFile writes to a temporary file and replaces the old file only on commit, so a failure
  // leaves the old file whole.
  QSaveFile file(fileName_);
  if (!file.open(QIODevice::WriteOnly)) return Fail(file.errorString());
  if (file.write(bytes) != bytes.size()) return Fail(file.errorString());
  if (!file.commit()) return Fail(file.errorString());
  return true;
}
