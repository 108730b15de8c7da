/*
 * Saves SQL as UTF-8 through QSaveFile and loads the raw bytes for decoding.
 */
#include "devtools/SqlTextFile.h"

#include <QFile>
#include <QSaveFile>

#include "support/Windows1252.h"

bool SaveSQLFile(const QString& fileName, const QString& sql, QString& error) {
  QSaveFile file(fileName);
  const QByteArray bytes = sql.toUtf8();
  // A short write or a failed commit gives the file's error string and leaves any existing file as
  // it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

bool LoadSQLFile(const QString& fileName, QString& sql, QString& error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  sql = DecodeUtf8OrWindows1252(file.readAll());
  return true;
}
