#pragma once
// The report loading behind "Mostrar", shared by the report window and clarigos-cli: it empties the
// report table and fills it from the station's log source (booth MySQL, DALET files or a described
// file format), telling the user through the user interaction what went wrong.
#include <QString>

#include "log/ClarigosCallbacks.h"
#include "log/FiltroReporte.h"

class TMemTable;

struct TEstacionReporte {
  int id = 0;
  QString nombre;  // empty when no station is selected
};

class TCargaReporte {
 public:
  TCargaReporte(TMemTable& table, const TClarigosCallbacks& callbacks)
      : table_(table), callbacks_(callbacks) {}

  // True when the report loaded without any problem being reported (it may still be empty).
  bool Mostrar(const TFiltroReporte& filtro, const TEstacionReporte& estacion);

 private:
  bool CargarReporteAurevia(const TFiltroReporte& filtro, const TEstacionReporte& estacion);
  bool CargarArchivos(const TFiltroReporte& filtro, const TEstacionReporte& estacion, const QString& kind);
  bool Fail(const QString& message);

  TMemTable& table_;
  const TClarigosCallbacks& callbacks_;
};
