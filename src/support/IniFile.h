#pragma once
// The program's INI file read and written the way Windows treats INI files, so that a file carried over
// from a booth computer or edited by hand means what it says:
// - section and key names ignore letter case; the first section and the first key of a name count;
// - a value is the text after the first "=" of its line, without the blanks around it; one pair of
//   quotes (double or single) that opens and closes the whole value is dropped, quotes inside it stay;
// - an integer is read as Windows reads it: blanks, an optional sign and the digits that follow ("42A"
//   reads 42, "B4" reads 0); a value that is not a plain whole number is noted once in the diagnostic log;
// - CR LF, LF or CR line breaks; UTF-16 (little or big endian) with its byte order mark, UTF-8 (with or
//   without one), else Windows-1252;
// - writing a key changes only its own line (or adds one): comments, blank lines, unknown lines and
//   the file's line breaks and encoding stay as they were. The file is replaced atomically.
#include <QString>
#include <vector>

class TIniFile {
 public:
  // Reads the file now; a missing or unreadable file reads as empty (ErrorString() tells which).
  explicit TIniFile(QString fileName);

  const QString& FileName() const { return fileName_; }
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key,
                     const QString& defaultValue = QString()) const;
  // defaultValue when the key is missing or empty; otherwise the value by Windows' rules (above), the
  // digits wrapping around 32 bits as they do there.
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

  // Writes one key at once: the file is read again (another program may have changed it), the key's
  // line changed or added at the end of its section (the section added at the end of the file when
  // missing), and the file replaced. A value that would read back differently (quotes around it, blanks
  // at its ends) is written inside one more pair of quotes. A value holding a line break cannot be
  // written. False on failure, with the reason in ErrorString() (also written to the diagnostic log).
  bool WriteString(const QString& section, const QString& key, const QString& value);
  // Like WriteString; text after the number of the line's current value (a comment such as
  // "10 ; margen") stays behind the new number.
  bool WriteInteger(const QString& section, const QString& key, int value);

  QString ErrorString() const { return error_; }

 private:
  enum class TEncoding { Utf8, Utf8WithMark, Windows1252, Utf16LE, Utf16BE };
  struct TLine {
    QString text;
    QString lineBreak;  // after the line; empty for a last line without one
  };
  struct TLocation {
    int section = -1;  // line of the section header
    int key = -1;      // line of the key
    int end = -1;      // line after the section's last non-blank line
  };

  void Load();
  TLocation Find(const QString& section, const QString& key) const;
  QString RawValue(int line) const;
  bool WriteRaw(const QString& section, const QString& key, const QString& raw);
  void InsertLine(int at, const QString& text);
  bool Save();
  bool Fail(const QString& reason);

  QString fileName_;
  std::vector<TLine> lines_;
#ifdef Q_OS_WIN
  QString lineBreak_ = QStringLiteral("\r\n");  // for new lines: the file's first break
#else
  QString lineBreak_ = QStringLiteral("\n");  // for new lines: the file's first break
#endif
  TEncoding encoding_ = TEncoding::Utf8;
  QString error_;
};
