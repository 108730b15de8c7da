#pragma once
// What processes that died leave behind: scratch files and folders whose names carry their writer's
// process id. A run removes those of ended processes before it writes its own, so that a killed run
// costs disk space only until the next one.
#include <QRegularExpression>
#include <QString>

// Removes path (a file, or a folder with all it holds) when owner is the id of a process that has
// ended; each removal, or failure to remove, is logged under origin.
void RemoveIfOwnerEnded(const QString& path, qint64 owner, const QString& origin);

// RemoveIfOwnerEnded for every entry of folder (not below it) whose name matches pattern, the first
// capture of the pattern being the writer's process id.
void RemoveLeftoversIn(const QString& folder, const QRegularExpression& pattern, const QString& origin);
