#pragma once
// Walks a folder (optionally its sub-folders), handing each file whose extension is listed to onFile and
// each sub-folder to onFolder. Entries come in name order. A folder reached a second time through links
// is not walked again. The walk stops when the program is closing; exceptions thrown by the callbacks
// reach the caller.
#include <QString>
#include <QStringList>
#include <functional>

using TScanCallback = std::function<void(const QString& fullPath)>;

// extensions: ";"-separated with their dots (".m4a;.mp3"), compared ignoring case; empty takes every file.
// excludedFolders: full paths not descended into (compared ignoring case).
void ScanFolder(const QString& folder, const QString& extensions, bool recurse, const TScanCallback& onFile,
                const TScanCallback& onFolder = {}, const QStringList& excludedFolders = {});
