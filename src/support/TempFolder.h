#pragma once
// The program's scratch folder: <base>/clarigos-<uid>/<PRODUCT><major>. The per-user folder is created
// owner-only and checked to be the user's own real folder, so no other user of a shared /tmp can plant
// or swap the files we join, cut or download there. In debug mode a developer folder (INI setting
// [DEBUG] TempFolder, empty by default) is preferred as base when it exists.
#include <QString>

QString GetProgramTempFolder();  // without a trailing separator; created on demand
QString GetProgramTempPath();    // the same with a trailing separator

// Checks that folder is a real directory (not a link) owned by the current user with no access for
// others, creating it owner-only when missing and removing group/other rights when it is ours.
// Returns false, with a reason, when it cannot be trusted.
bool EnsurePrivateFolder(const QString& folder, QString* reason = nullptr);
