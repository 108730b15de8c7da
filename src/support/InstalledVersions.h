#pragma once
// Versions of installed files kept beside them. Files here carry no version resource, so the updater
// records the version it installed in "Versiones_Instaladas.txt" of the file's folder (one line per file:
// name, version and SHA-256 of the content, tab-separated). An entry answers only while the file still
// holds the content that was installed, so a file replaced by other means is not taken for that version.
#include <QString>

inline constexpr char kInstalledVersionsFile[] = "Versiones_Instaladas.txt";

// The recorded version of fileName; empty when none is recorded or the file changed since.
QString InstalledVersion(const QString& fileName);

// Records (or, with an empty version, forgets) the version of fileName as it is now. The list is
// rewritten under a temporary name and renamed into place. False, with the reason, when it cannot be.
bool RecordInstalledVersion(const QString& fileName, const QString& version, QString* error = nullptr);
