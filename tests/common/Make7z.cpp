/*
 * Builds a 7z archive in a fresh temporary folder with libarchive's writer: one writer opened on
 * the file, then a header per entry from its name, type, permissions and link target, data for
 * regular files only, and finally close and free.
 */
#include "Make7z.h"

#include <archive.h>
#include <gtest/gtest.h>

#include <QFile>

#include "TestEnv.h"

QString Make7z(const QString& name, const std::vector<T7zEntry>& entries) {
  const QString path = TestEnv::NewTempFolder(QStringLiteral("arch")) + u'/' + name;
  archive* out = archive_write_new();
  archive_write_set_format_7zip(out);
  EXPECT_EQ(archive_write_open_filename(out, QFile::encodeName(path).constData()), ARCHIVE_OK);
  for (const T7zEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, e.name.toUtf8().constData());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, e.perm);
    // A fixed modification time keeps archives made from the same entries alike from run to run.
    archive_entry_set_mtime(entry, 1700000000, 0);
    if (!e.linkTarget.isEmpty()) archive_entry_set_symlink_utf8(entry, e.linkTarget.toUtf8().constData());
    // Only regular files get a size, so other entry types promise no data after their header.
    archive_entry_set_size(entry, e.type == AE_IFREG ? e.data.size() : 0);
    archive_write_header(out, entry);
    if (e.type == AE_IFREG) archive_write_data(out, e.data.constData(), e.data.size());
    archive_entry_free(entry);
  }
  archive_write_close(out);
  archive_write_free(out);
  return path;
}
