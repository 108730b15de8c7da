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

// The CREATE TABLE definition of a month table, one clause per line (the standard columns ID, TS,
// Borrado and Extra, the log columns with their indexes, then the closing lines).
QStringList LineasTablaReportes(const QString& tableName);
