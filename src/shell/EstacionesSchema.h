#pragma once
// The current definition of table Estaciones of Config.db (SQLite). Config.db is brought to it at start
// by the schema engine: a column added to the list in EstacionesSchema.cpp reaches every older Config.db.
#include "db/ObjectDefinition.h"

TDBObjectDefinition EstacionesDefinition();
