#pragma once
// Keeps MySQL objects in the shape their definitions describe: creates a missing table, otherwise
// compares each clause with the live table and runs the ALTER statements that bring it there. Its
// table pass also keeps SQLite tables (Config.db) up to their definitions' columns.
// A failed statement is saved as "Debug/<script>.sql", shown as an error message, and skipped.
#include <QString>
#include <QStringList>
#include <functional>

#include "db/ObjectDefinition.h"

class TDBConnection;

// Called when the version guard decides the program must end (the argument is 0).
using TOnClose = std::function<void(int)>;

// Brings one object into the shape of its definition on host/database (which must exist).
void RevisaObjeto(const QString& host, const QString& database, const QString& user, const QString& password,
                  TDBObjectDefinition& definition, bool dropColumns, bool skipVersionGuard = false,
                  const TOnClose& onClose = {});

// The table pass on an open connection; existingTables are the tables of the connection's database
// (ExistingTables). On SQLite it creates a missing table and adds the columns an existing one lacks.
void RevisaTabla(TDBObjectDefinition& definition, TDBConnection& connection,
                 const QStringList& existingTables, bool dropColumns);

// Tables verified in this run (plus those the version guard registers), sorted ignoring case.
QStringList KnownTables();
void AddKnownTable(const QString& table);
// Set whenever a CREATE or ALTER of a table or column was attempted.
bool SchemaChanged();
void SetSchemaChanged(bool value);
// Whether RevisaObjeto shows its progress bar (on by default).
bool SchemaShowProgress();
void SetSchemaShowProgress(bool value);
