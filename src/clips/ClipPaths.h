#pragma once
// Small path rules of the clip code: folder names with a trailing separator, the month folder of a
// moment, and the walk over a month folder's recordings.
#include <QString>
#include <functional>

#include "support/DateTime.h"
#include "support/FolderNames.h"

// root (with its separator) + the moment formatted "YYYY MM".
QString MonthFolder(const QString& root, TDateTime moment);

// The error for a recordings folder that is not there: it names the folder, or says none was given.
QString MissingRecordingsFolder(const QString& folder);

// Calls onFile with the full path of every .m4a (any letter case) in folder and the folders below it.
void ForEachRecording(const QString& folder, const std::function<void(const QString&)>& onFile);

// The program's temporary folder for joined recordings (created on demand, private to the user), without
// and with a trailing separator.
QString ClipTempFolder();
QString ClipTempPath();
