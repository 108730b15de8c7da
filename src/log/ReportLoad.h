#pragma once
// The report loading behind "Mostrar", shared by the report window and clarigos-cli: it empties the
// report table and fills it from the station's log source (booth MySQL, DALET files or a described
// file format), telling the user through the user interaction what went wrong.
#include <QString>
#include <functional>

#include "log/ClarigosCallbacks.h"
#include "log/ReportFilter.h"

class TRowStore;

struct TReportStation {
  int id = 0;
  QString nombre;  // empty when no station is selected
};

class TReportLoad {
 public:
  TReportLoad(TRowStore& table, const TClarigosCallbacks& callbacks) : table_(table), callbacks_(callbacks) {}

  // True when the report loaded without any problem being reported (it may still be empty).
  bool Mostrar(const TReportFilter& filtro, const TReportStation& estacion);

  // Asked between the load's steps (before each connection attempt, table and day): true stops the
  // load, which then answers false without a message and leaves the table as far as it got.
  void SetStopRequested(std::function<bool()> stopRequested) { stopRequested_ = std::move(stopRequested); }
  bool Stopped() const { return stopped_; }

  // False, after telling the user, when the filter ticks no kind of audio.
  static bool RevisarTipos(const TReportFilter& filtro);

 private:
  bool CargarReporteAurevia(const TReportFilter& filtro, const TReportStation& estacion);
  bool CargarArchivos(const TReportFilter& filtro, const TReportStation& estacion, const QString& kind);
  static bool Fail(const QString& message);
  bool StopRequested();

  TRowStore& table_;
  const TClarigosCallbacks& callbacks_;
  std::function<bool()> stopRequested_;
  bool stopped_ = false;
};
