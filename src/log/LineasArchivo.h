#pragma once
// Reads a file line by line through one block buffer: no mapping (a file cut short while it is read
// cannot fault the process) and no allocation per line or per file.
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

class TLineasArchivo {
 public:
  explicit TLineasArchivo(QFile& file);

  // The next line without its line break (LF or CR LF); false at the end of the file or when reading
  // fails (Error() then tells why). The view is valid until the next call.
  bool Next(QByteArrayView& line);
  const QString& Error() const { return error_; }

 private:
  bool Fill();

  QFile& file_;
  QByteArray buffer_;
  qsizetype start_ = 0;
  qsizetype end_ = 0;
  bool atEnd_ = false;
  QString error_;
};
