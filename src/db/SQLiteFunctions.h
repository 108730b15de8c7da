#pragma once
// SQL functions that MySQL has and SQLite lacks, added to every SQLite connection the program opens, so
// that the same statements run on Config.db as on MySQL: SOUNDEX(text).
class QSqlDatabase;

// Registers the functions on an open SQLite connection; raises ESQLError when SQLite refuses.
void RegisterSQLiteFunctions(const QSqlDatabase& db);
