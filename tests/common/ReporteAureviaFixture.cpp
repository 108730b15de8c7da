/*
 * Reaches the month table through NombreTablaReportes in Revisar mode on the booth connection.
 */
#include "ReporteAureviaFixture.h"

void TBoothTables::CrearTablaReportes(TDBConnection& booth, TDateTime day) {
  NombreTablaReportes(&booth, TModoTablaReportes::Revisar, day);
}
