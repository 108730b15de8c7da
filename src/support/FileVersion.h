#pragma once
// File versions of the program's own executables. Every binary that links the core carries a stamp
// with its four-number version; GetFileVersion finds it in any file ("" when the file has none).
#include <QString>

QString GetFileVersion(const QString& fileName);
