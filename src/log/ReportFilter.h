#pragma once
// What "Mostrar" asks for: the days, the key and the kinds of audio. Every log source reads it; the
// booth statements build their filters from it.
#include <QString>

#include "support/DateTime.h"

struct TReportFilter {
  TDateTime desde;  // only the date part counts
  TDateTime hasta;
  QString clave;
  bool comerciales = true;
  bool otrosAudios = false;
  bool locuciones = false;
};
