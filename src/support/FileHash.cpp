/*
 * Feeds the open file to QCryptographicHash and returns the digest as hex; if the file cannot be
 * opened or read, the result is an empty string.
 */
#include "support/FileHash.h"

#include <QCryptographicHash>
#include <QFile>

QString FileSha256(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return QString();
  return QString::fromLatin1(hash.result().toHex());
}
