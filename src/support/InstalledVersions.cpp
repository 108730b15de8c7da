/*
 * Keeps a tab-separated list of installed versions in the folder of each file, and trusts an entry
 * only while the file's current SHA-256 matches the hash recorded with it. ReadList parses the
 * list. InstalledVersion looks up one name and compares hashes. RecordInstalledVersion drops the
 * name's old entry, appends a fresh one with the current hash and rewrites the whole list. Both
 * reach the list through ListFileOf, so a file's entry always sits in its own folder's list.
 */
#include "support/InstalledVersions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <vector>

#include "support/FileHash.h"

namespace {
struct TVersionEntry {
  QString name;
  QString version;
  QString sha256;
};

QString ListFileOf(const QFileInfo& file) {
  return file.absolutePath() + u'/' + QString::fromLatin1(kInstalledVersionsFile);
}

// A missing or unreadable list reads as empty. "\r" is removed so CRLF lists parse too. A line
// without exactly three fields, or with an empty name, is skipped; this includes the empty piece
// after the final "\n".
std::vector<TVersionEntry> ReadList(const QString& listFile) {
  std::vector<TVersionEntry> entries;
  QFile file(listFile);
  if (!file.open(QIODevice::ReadOnly)) return entries;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QStringList parts = QString::fromUtf8(raw).remove(u'\r').split(u'\t');
    if (parts.size() == 3 && !parts[0].isEmpty()) entries.push_back({parts[0], parts[1], parts[2]});
  }
  return entries;
}
}  // namespace

QString InstalledVersion(const QString& fileName) {
  const QFileInfo file(fileName);
  for (const TVersionEntry& entry : ReadList(ListFileOf(file))) {
    // Names match with case; the first entry of a name decides.
    if (entry.name != file.fileName()) continue;
    const QString sha256 = FileSha256(file.absoluteFilePath());
    // An empty hash counts as no match, so an entry answers only when a hash was computed and
    // equals the recorded one.
    return !sha256.isEmpty() && sha256 == entry.sha256 ? entry.version : QString();
  }
  return QString();
}

bool RecordInstalledVersion(const QString& fileName, const QString& version, QString* error) {
  const QFileInfo file(fileName);
  const QString listFile = ListFileOf(file);
  std::vector<TVersionEntry> entries = ReadList(listFile);
  // Every entry of the name goes first, so the list keeps one line per file, and an empty version
  // leaves none.
  std::erase_if(entries, [&](const TVersionEntry& e) { return e.name == file.fileName(); });
  if (!version.trimmed().isEmpty())
    entries.push_back({file.fileName(), version.trimmed(), FileSha256(file.absoluteFilePath())});

  QByteArray text;
  for (const TVersionEntry& e : entries)
    text += (e.name + u'\t' + e.version + u'\t' + e.sha256 + u'\n').toUtf8();
  QSaveFile out(listFile);
  // QSaveFile writes under a temporary name and renames only on commit, so a short write or a
  // failed commit leaves the old list in place.
  if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.commit()) return true;
  if (error) *error = QStringLiteral("No se pudo escribir \"%1\": %2").arg(listFile, out.errorString());
  return false;
}
