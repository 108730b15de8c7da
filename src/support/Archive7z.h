#pragma once
// Listing and extracting 7z archives (update packages). Every entry must stay inside the destination:
// an absolute name, a ".." step, a link entry or a file named twice (also in another letter case) makes
// the whole archive refused before anything is written, and the refusal is reported like any other
// extraction failure.
#include <QString>
#include <QStringList>

// Lists destFolder + entry name for every file entry, in archive order (folders are skipped). False,
// with files empty and the reason in error, when the archive cannot be read or holds an unsafe entry.
bool List7ZipFiles(const QString& archive, const QString& destFolder, QStringList& files,
                   QString* error = nullptr);

// Extracts the whole archive into destFolder (folder paths inside the archive kept) under the wait
// cursor and gives the extracted files as List7ZipFiles does. On failure files is empty, the reason is
// logged, and either an error box shows (showMessage) or the failure is logged.
bool Extraer7Zip(const QString& archive, const QString& destFolder, bool showMessage, QStringList& files);
