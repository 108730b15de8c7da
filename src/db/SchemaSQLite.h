#pragma once
// The table pass of the schema engine on SQLite (Config.db). SQLite changes a table only by adding
// columns, so a table that exists gets every defined column it lacks; the types, defaults and keys of
// the columns it has stay as they are (SQLite keeps any value in any column).
#include <QString>

#include "db/ObjectDefinition.h"

class TDBConnection;

void AddMissingSQLiteColumns(const TDBObjectDefinition& definition, TDBConnection& connection,
                             const QString& table);
