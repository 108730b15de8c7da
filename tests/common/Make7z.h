#pragma once
// 7z archives for tests, written with libarchive's writer.
#include <archive_entry.h>

#include <QByteArray>
#include <QString>
#include <vector>

struct T7zEntry {
  QString name;
  QByteArray data;
  unsigned type = AE_IFREG;
  int perm = 0644;
  QString linkTarget = {};
};

// Writes the entries, in order, to a new archive called name in a new temporary folder; returns its path.
QString Make7z(const QString& name, const std::vector<T7zEntry>& entries);
