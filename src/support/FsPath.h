#pragma once
// A file name as std::filesystem takes it, encoded the way Qt's own file access encodes it, so that both
// name the same file.
#include <QString>
#include <filesystem>

std::filesystem::path FsPath(const QString& path);
