#pragma once
// Naming of the automation system's log tables on a booth computer: one database per year
// ("REPORTES_AUREVIA_" + yyyy), one table per month ("R" + mm).
#include <QString>
#include <QStringList>

#include "support/DateTime.h"

QString BaseDatosReportes(TDateTime day);  // REPORTES_AUREVIA_2023
QString TablaReportes(TDateTime day);      // R11
// The qualified name that follows FROM (mode 0: only the name, nothing touches the booth).
QString NombreTablaReportes(TDateTime day);

struct TDBObjectDefinition;
class TDBConnection;

enum class TModoTablaReportes { SoloNombre = 0, CrearSiFalta = 1, Revisar = 2 };

// Mode 0 only builds the name (the report uses it); mode 1 also has the schema engine create the table
// when the booth lacks it; mode 2 always runs the engine on it. Nothing is run without a connection.
QString NombreTablaReportes(TDBConnection* connection, TModoTablaReportes mode, TDateTime day);

// The month table's definition for the schema engine: the standard columns ID, TS, Borrado and Extra,
// the log columns with their indexes, MyISAM and utf8_general_ci.
void DefinicionTablaReportes(TDBObjectDefinition& definition, const QString& tableName);
