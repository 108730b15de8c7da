/*
 * Builds a day's report table on the booth, inside that day's report database.
 */
#include "ReporteAureviaFixture.h"

void TBoothTables::CrearTablaReportes(TDBConnection& booth, TDateTime day) {
  EjecutaSQL(&booth, QStringLiteral("USE ") + BaseDatosReportes(day));
  EjecutaSQL(&booth, LineasTablaReportes(TablaReportes(day)).join(QStringLiteral("\r\n")));
}
