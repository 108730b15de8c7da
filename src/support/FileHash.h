#pragma once
// SHA-256 of a file's content as lower-case hex; empty when the file cannot be read.
#include <QString>

QString FileSha256(const QString& fileName);
