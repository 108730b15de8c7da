#pragma once
// The folder rule shared by the station store and the clip code: a folder name ends with a separator.
#include <QString>

// Adds the platform separator when missing. The empty text stays empty: an unset folder must never
// turn into the file system's root.
QString WithTrailingSeparator(const QString& folder);
