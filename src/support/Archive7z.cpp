/*
 * Reads 7z archives through libarchive in two passes, each with its own reader handle.
 * List7ZipFiles walks every header and refuses the whole archive on an unsafe or repeated entry;
 * only then does Extraer7Zip create the destination and ExtractAll walk the archive again to write
 * it. Classify decides each entry the same way in both passes, so nothing the listing refuses gets
 * written. WriteEntry also checks, after creating folders, that the real path still lies under the
 * destination, and it deletes a half-written file on error.
 */
#include "support/Archive7z.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "support/DebugLog.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"

namespace {
// Owner of a libarchive reader handle.
class TArchiveReader {
 public:
  TArchiveReader() : handle_(archive_read_new()) {}
  ~TArchiveReader() { archive_read_free(handle_); }
  TArchiveReader(const TArchiveReader&) = delete;
  TArchiveReader& operator=(const TArchiveReader&) = delete;

  // Only the 7z reader is registered; the file is read in 64 KiB blocks.
  bool Open(const QString& fileName, QString& error) {
    archive_read_support_format_7zip(handle_);
    if (archive_read_open_filename(handle_, QFile::encodeName(fileName).constData(), 64 * 1024) == ARCHIVE_OK)
      return true;
    error = QStringLiteral("No se pudo abrir \"%1\": %2").arg(fileName, LastError());
    return false;
  }
  // Next entry; false at the end or on an error (then error is set).
  bool Next(archive_entry*& entry, QString& error) {
    const int r = archive_read_next_header(handle_, &entry);
    if (r == ARCHIVE_EOF) return false;
    // Codes below ARCHIVE_WARN are failures; a warning still yields the entry.
    if (r < ARCHIVE_WARN) {
      error = LastError();
      return false;
    }
    return true;
  }
  QString LastError() const {
    const char* text = archive_error_string(handle_);
    return text ? QString::fromUtf8(text) : QStringLiteral("error desconocido");
  }
  archive* get() const { return handle_; }

 private:
  archive* handle_;
};

QString EntryName(archive_entry* entry) {
  // The UTF-8 pathname is preferred; the raw name is decoded with the local 8-bit codec only when
  // no UTF-8 form is available.
  if (const char* utf8 = archive_entry_pathname_utf8(entry)) return QString::fromUtf8(utf8);
  const char* raw = archive_entry_pathname(entry);
  return raw ? QString::fromLocal8Bit(raw) : QString();
}

// The entry's path relative to the destination, or empty when it would not stay inside it.
QString SafeRelativePath(QString name) {
  // Traced: "dir\.\a.txt" becomes "dir/a.txt"; "x/../y", "/etc" and "C:a" give empty; a name that
  // is only "." also ends empty and is refused.
  name.replace(u'\\', u'/');
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  if (name.startsWith(u'/') || drive.match(name).hasMatch()) return QString();
  QStringList parts;
  for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
    if (part == QStringLiteral("..")) return QString();
    if (part != QStringLiteral(".")) parts << part;
  }
  return parts.join(u'/');
}

enum class TEntryKind { Folder, File, Refused };

TEntryKind Classify(archive_entry* entry, QString& relative, QString& error) {
  const QString name = EntryName(entry);
  relative = SafeRelativePath(name);
  if (relative.isEmpty()) {
    error = QStringLiteral("La entrada \"%1\" quedaría fuera de la carpeta destino; no se extrae.").arg(name);
    return TEntryKind::Refused;
  }
  if (archive_entry_filetype(entry) == AE_IFDIR) return TEntryKind::Folder;
  // A regular entry carrying a hard-link target is refused, as are symlinks, devices and every
  // other type.
  if (archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry)) return TEntryKind::File;
  error = QStringLiteral("La entrada \"%1\" es un enlace o un archivo especial; no se extrae.").arg(name);
  return TEntryKind::Refused;
}

QString WithSeparator(const QString& folder) {
  return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

bool WriteEntry(TArchiveReader& reader, archive_entry* entry, const QString& dest, const QString& relative,
                QString& error) {
  const QString target = dest + relative;
  const QString parent = QFileInfo(target).absolutePath();
  if (!QDir().mkpath(parent)) {
    error = QStringLiteral("No se pudo crear la carpeta \"%1\".").arg(parent);
    return false;
  }
  // A folder that already existed may be a link leading elsewhere: the file must land inside dest.
  const QString canonicalDest = QFileInfo(dest).canonicalFilePath() + u'/';
  if (!(QFileInfo(parent).canonicalFilePath() + u'/').startsWith(canonicalDest)) {
    error = QStringLiteral("La carpeta \"%1\" sale de la carpeta destino; no se extrae.").arg(parent);
    return false;
  }
  // An earlier copy is removed first; NewOnly then makes the open fail if anything is found at
  // target again, rather than writing through it.
  QFile::remove(target);
  QFile file(target);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    error = QStringLiteral("No se pudo crear \"%1\": %2").arg(target, file.errorString());
    return false;
  }
  QByteArray buffer(64 * 1024, Qt::Uninitialized);
  for (;;) {
    // archive_read_data returns 0 at the end of the entry and a negative value on a read error; a
    // read or short-write failure closes and deletes the partial file.
    const la_ssize_t n = archive_read_data(reader.get(), buffer.data(), static_cast<size_t>(buffer.size()));
    if (n == 0) break;
    if (n < 0 || file.write(buffer.constData(), n) != n) {
      error = n < 0 ? reader.LastError()
                    : QStringLiteral("No se pudo escribir \"%1\": %2").arg(target, file.errorString());
      file.close();
      file.remove();
      return false;
    }
  }
  if (archive_entry_mtime_is_set(entry))
    file.setFileTime(QDateTime::fromSecsSinceEpoch(archive_entry_mtime(entry)),
                     QFileDevice::FileModificationTime);
  QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadUser | QFileDevice::WriteUser |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther;
  // Any execute bit in the stored mode, as in 0755 or 0700, gives execute to every class;
  // otherwise the owner gets read-write and everyone else read-only.
  if (archive_entry_perm(entry) & 0111)
    permissions |=
        QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  file.setPermissions(permissions);
  return true;
}

bool ExtractAll(const QString& archiveName, const QString& dest, QString& error) {
  TArchiveReader reader;
  if (!reader.Open(archiveName, error)) return false;
  archive_entry* entry = nullptr;
  while (reader.Next(entry, error)) {
    QString relative;
    switch (Classify(entry, relative, error)) {
      case TEntryKind::Refused:
        return false;
      case TEntryKind::Folder:
        if (!QDir().mkpath(dest + relative)) {
          error = QStringLiteral("No se pudo crear la carpeta \"%1\".").arg(dest + relative);
          return false;
        }
        break;
      case TEntryKind::File:
        if (!WriteEntry(reader, entry, dest, relative, error)) return false;
        break;
    }
  }
  // Next answers false both at the end and on a read error, so success is judged by error still
  // being empty.
  return error.isEmpty();
}
}  // namespace

bool List7ZipFiles(const QString& archive, const QString& destFolder, QStringList& files, QString* error) {
  files.clear();
  const QString dest = WithSeparator(destFolder);
  QString reason;
  TArchiveReader reader;
  bool ok = reader.Open(archive, reason);
  archive_entry* entry = nullptr;
  QSet<QString> seen;  // in capitals: names that differ only in case are one file on Windows
  while (ok && reader.Next(entry, reason)) {
    QString relative;
    const TEntryKind kind = Classify(entry, relative, reason);
    ok = kind != TEntryKind::Refused;
    // Folders are skipped without being listed; after a refused entry ok is false and the loop
    // stops at its next check.
    if (kind != TEntryKind::File) continue;
    // The second copy would silently replace the first, and which one gets installed would be chance.
    if (seen.contains(relative.toUpper())) {
      reason = QStringLiteral("El archivo \"%1\" viene dos veces en el paquete; no se extrae.").arg(relative);
      ok = false;
    }
    // A duplicate is still recorded and appended, but ok is already false, so files is cleared
    // below.
    seen.insert(relative.toUpper());
    files << dest + relative;
  }
  // reason is non-empty when Next stopped on a read error, which would otherwise look like a
  // normal end.
  ok = ok && reason.isEmpty();
  if (!ok) files.clear();
  if (error) *error = reason;
  return ok;
}

bool Extraer7Zip(const QString& archive, const QString& destFolder, bool showMessage, QStringList& files) {
  TWaitCursor waitCursor;
  const QString dest = WithSeparator(destFolder);
  QString reason;
  // Listing first checks every entry, so an unsafe archive is refused before anything is written.
  bool ok = List7ZipFiles(archive, dest, files, &reason);
  // The destination is created even when the archive holds no entries at all.
  if (ok && !QDir().mkpath(dest)) {
    ok = false;
    reason = QStringLiteral("No se pudo crear la carpeta \"%1\".").arg(dest);
  }
  if (ok) ok = ExtractAll(archive, dest, reason);
  if (ok) return true;

  files.clear();
  // The reason always goes to the log; showMessage only chooses between a general error box and a
  // second log line naming the archive.
  WriteLog(QStringLiteral("mvkUtils.Extraer7Zip -> ") + reason);
  if (showMessage)
    Interaction().ShowMessage(TMessageKind::Error, QStringLiteral(" No fue posible extraer los archivos."));
  else
    WriteLog(QStringLiteral("mvkUtils.Extraer7Zip -> No fue posible extraer los archivos de \"") + archive +
             QStringLiteral("\"."));
  return false;
}
