#pragma once
// File versions. Every binary that links the core carries a stamp with its four-number version, which
// GetFileVersion finds in any file; other files answer with the version the updater recorded for them
// beside them (see InstalledVersions.h); "" when neither is there.
#include <QString>

QString GetFileVersion(const QString& fileName);
