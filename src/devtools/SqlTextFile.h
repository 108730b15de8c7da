#pragma once
// SQL texts of the developer windows kept in files: written whole (under a temporary name, then
// renamed) and read back as UTF-8, or Windows-1252 for files from the booth computers.
#include <QString>

// False with the reason when the file cannot be written.
bool SaveSQLFile(const QString& fileName, const QString& sql, QString& error);
// False with the reason when the file cannot be read.
bool LoadSQLFile(const QString& fileName, QString& sql, QString& error);
