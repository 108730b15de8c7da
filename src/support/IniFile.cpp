#include "support/IniFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include "support/DebugLog.h"
#include "support/Windows1252.h"

namespace {
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

bool IsComment(QStringView trimmed) { return trimmed.startsWith(u';') || trimmed.startsWith(u'#'); }

// The name of a "[name]" line; false for any other line.
bool SectionName(QStringView line, QString& name) {
  const QStringView trimmed = line.trimmed();
  if (!trimmed.startsWith(u'[')) return false;
  const qsizetype close = trimmed.indexOf(u']');
  name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed().toString();
  return true;
}

// The key of a "key=value" line; false for comments and lines without "=".
bool KeyName(QStringView line, QStringView& key) {
  const QStringView trimmed = line.trimmed();
  if (trimmed.isEmpty() || IsComment(trimmed) || trimmed.startsWith(u'[')) return false;
  const qsizetype equal = line.indexOf(u'=');
  if (equal < 0) return false;
  key = line.left(equal).trimmed();
  return true;
}

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) { Load(); }

void TIniFile::Load() {
  lines_.clear();
  error_.clear();
  QFile file(fileName_);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    error_ = file.errorString();
    WriteLog(QStringLiteral("IniFile -> no se pudo leer %1: %2").arg(fileName_, error_));
    return;
  }
  const QByteArray bytes = file.readAll();
  byteOrderMark_ = bytes.startsWith(kByteOrderMark);
  const QString text = DecodeUtf8OrWindows1252(bytes, &utf8_);
  const qsizetype firstBreak = text.indexOf(u'\n');
  lineBreak_ =
      firstBreak > 0 && text[firstBreak - 1] == u'\r' ? QStringLiteral("\r\n") : QStringLiteral("\n");
  endsWithBreak_ = text.isEmpty() || text.endsWith(u'\n');
  static const QRegularExpression breaks(QStringLiteral("\r\n|\n"));
  lines_ = text.split(breaks);
  if (endsWithBreak_) lines_.removeLast();  // the empty text after the last break is no line
}

TIniFile::TLocation TIniFile::Find(const QString& section, const QString& key) const {
  TLocation at;
  QString name;
  for (int i = 0; i < lines_.size(); ++i) {
    if (SectionName(lines_[i], name)) {
      if (at.section >= 0) break;  // the end of the section we found
      if (SameName(name, section)) at = TLocation{i, -1, i + 1};
      continue;
    }
    if (at.section < 0) continue;
    if (!lines_[i].trimmed().isEmpty()) at.end = i + 1;
    QStringView found;
    if (at.key < 0 && !key.isEmpty() && KeyName(lines_[i], found) && SameName(found, key)) at.key = i;
  }
  return at;
}

bool TIniFile::SectionExists(const QString& section) const { return Find(section, QString()).section >= 0; }

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return Find(section, key).key >= 0;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  const int line = Find(section, key).key;
  if (line < 0) return defaultValue;
  const QString& text = lines_[line];
  return text.mid(text.indexOf(u'=') + 1).trimmed();
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  bool ok = false;
  const int value = ReadString(section, key).toInt(&ok);
  return ok ? value : defaultValue;
}

bool TIniFile::Fail(const QString& reason) {
  error_ = reason;
  WriteLog(QStringLiteral("IniFile -> no se pudo escribir %1: %2").arg(fileName_, reason));
  return false;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (value.contains(u'\n') || value.contains(u'\r'))
    return Fail(QStringLiteral("el valor de %1 tiene un salto de línea").arg(key));
  Load();
  if (!error_.isEmpty()) return Fail(error_);
  const TLocation at = Find(section, key);
  if (at.key >= 0) {
    // Keep the key as written, and the blanks around "=".
    QString& line = lines_[at.key];
    const qsizetype equal = line.indexOf(u'=');
    qsizetype valueStart = equal + 1;
    while (valueStart < line.size() && line[valueStart].isSpace()) ++valueStart;
    line = line.left(valueStart) + value;
  } else if (at.section >= 0) {
    lines_.insert(at.end, key + u'=' + value);
  } else {
    if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_ << QString();
    lines_ << u'[' + section + u']' << key + u'=' + value;
  }
  return Save();
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool TIniFile::Save() {
  QString text = lines_.join(lineBreak_);
  if (endsWithBreak_ || lines_.isEmpty()) text += lineBreak_;
  QByteArray bytes;
  // A file in the booths' code page stays in it unless a new value needs more than it has.
  if (utf8_ || !EncodeWindows1252(text, bytes)) {
    bytes = text.toUtf8();
    utf8_ = true;
    if (byteOrderMark_) bytes.prepend(kByteOrderMark);
  }
  QSaveFile file(fileName_);
  if (!file.open(QIODevice::WriteOnly)) return Fail(file.errorString());
  if (file.write(bytes) != bytes.size()) return Fail(file.errorString());
  if (!file.commit()) return Fail(file.errorString());
  return true;
}
