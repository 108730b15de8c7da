#pragma once
// Files that the program reads whole on someone else's word (a manifest, a clip it names) are read only
// when they are regular files of a bounded size: a FIFO would block, a device such as /dev/zero never
// ends, and files under /proc state no size. The check is made on the opened file, so nothing swapped in
// after it is read either.
#include <QByteArray>
#include <QString>

// True when path (after links) is a regular file.
bool IsRegularFile(const QString& path);

// Reads a regular file of 1 to maxBytes bytes. False with the reason in Spanish otherwise.
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& reason);
