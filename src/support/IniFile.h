#pragma once
// The program's INI file read and written the way Windows treats INI files, so that a file carried over
// from a booth computer or edited by hand means what it says:
// - section and key names ignore letter case; the first section and the first key of a name count;
// - a value is the text after the first "=" of its line, trimmed and otherwise kept verbatim (double
//   quotes, backslashes and commas included); nothing is unescaped;
// - CR LF or LF line breaks; UTF-8 (with or without a byte order mark), else Windows-1252;
// - writing a key changes only its own line (or adds one): comments, blank lines, unknown lines and
//   the file's line breaks and code page stay as they were. The file is replaced atomically.
#include <QString>
#include <QStringList>

class TIniFile {
 public:
  // Reads the file now; a missing or unreadable file reads as empty (ErrorString() tells which).
  explicit TIniFile(QString fileName);

  const QString& FileName() const { return fileName_; }
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key,
                     const QString& defaultValue = QString()) const;
  // The value as a whole decimal number (blanks around it allowed); defaultValue otherwise.
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

  // Writes one key at once: the file is read again (another program may have changed it), the key's
  // line changed or added at the end of its section (the section added at the end of the file when
  // missing), and the file replaced. A value holding a line break cannot be written. False on failure,
  // with the reason in ErrorString() (also written to the diagnostic log).
  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);

  QString ErrorString() const { return error_; }

 private:
  struct TLocation {
    int section = -1;  // line of the section header
    int key = -1;      // line of the key
    int end = -1;      // line after the section's last non-blank line
  };

  void Load();
  TLocation Find(const QString& section, const QString& key) const;
  bool Save();
  bool Fail(const QString& reason);

  QString fileName_;
  QStringList lines_;
#ifdef Q_OS_WIN
  QString lineBreak_ = QStringLiteral("\r\n");  // for a new file
#else
  QString lineBreak_ = QStringLiteral("\n");  // for a new file
#endif
  bool endsWithBreak_ = true;
  bool utf8_ = true;
  bool byteOrderMark_ = false;
  QString error_;
};
