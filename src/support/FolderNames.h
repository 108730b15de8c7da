#pragma once
// The folder rule shared by the station store and the clip code: a folder name ends with a separator.
#include <QString>

// Adds the platform separator when missing. The empty text stays empty: an unset folder must never
// turn into the file system's root.
QString WithTrailingSeparator(const QString& folder);

// The folder itself when it exists, otherwise its nearest existing parent (empty for an empty text), so
// that a folder question can open where the stored folder was.
QString NearestExistingFolder(const QString& folder);
