#pragma once
// Reads a file line by line through one block buffer: no mapping (a file cut short while it is read
// cannot fault the process) and no allocation per line or per file. A line ends at LF, CR LF or a lone
// CR (files of old Mac systems). A line longer than kMaxLineBytes ends the reading with an error instead
// of growing the buffer: a file without line breaks is no log, and could be gigabytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

class TFileLines {
 public:
  static constexpr qsizetype kMaxLineBytes = 1024 * 1024;

  explicit TFileLines(QFile& file);

  // The next line without its line break; false at the end of the file, or when reading fails or a line
  // is too long (Error() then tells why). The view is valid until the next call.
  bool Next(QByteArrayView& line);
  const QString& Error() const { return error_; }
  // Number of the line Next gave last (the first is 1); with an error, of the line it was reading.
  qint64 LineNumber() const { return lineNumber_; }

 private:
  bool Fill();
  bool TooLong(qsizetype length);

  QFile& file_;
  QByteArray buffer_;
  qsizetype start_ = 0;
  qsizetype end_ = 0;
  qsizetype lf_ = -1;  // where the next LF at or after start_ is (end_ when there is none); -1: not searched
  bool atEnd_ = false;
  qint64 lineNumber_ = 0;
  QString error_;
};
