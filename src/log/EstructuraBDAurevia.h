#pragma once
// Naming of the automation system's log tables on a booth computer: one database per year
// ("REPORTES_AUREVIA_" + yyyy), one table per month ("R" + mm).
#include <QString>

#include "support/DateTime.h"

QString BaseDatosReportes(TDateTime day);  // REPORTES_AUREVIA_2023
QString TablaReportes(TDateTime day);      // R11
// The qualified name that follows FROM (mode 0: only the name, nothing touches the booth).
QString NombreTablaReportes(TDateTime day);
