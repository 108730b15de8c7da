#pragma once
// One station's clip batch for "generate": its output folder and record files planned and checked before
// anything is stored or cut, then its report loaded and every listed row cut as the window's batch cuts
// the ticked rows, and what came of it for the run's summary.
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "log/ReportFilter.h"

class TCliReport;

// What every station's batch of one run shares, read from the options.
struct TGenerateSettings {
  TReportFilter filtro;
  int margin = 0;
  int jobs = 1;
  bool verify = true;
  bool followAir = false;    // --follow-air: a spot found whole near its logged time gets its clip cut there
  bool force = false;        // --manifest and --certificate may replace existing files
  bool allStations = false;  // every station into its own stored output folder
  std::optional<QString> out;          // --out; none: the station's output folder
  std::optional<QString> manifest;     // --manifest; none: a name of the batch's own beside the clips
  std::optional<QString> certificate;  // --certificate
  bool certificates = false;           // --certificates: each batch's certificate beside its manifest
};

struct TStationPlan {
  QString recordingsRoot;
  QString outputFolder;  // absolute, checked, made when missing
  QString manifest;      // absolute; empty: a name of the batch's own beside the clips
  QString certificate;   // absolute; empty: none
};

// Raises TCliUsageError with the reason when the station's batch cannot run as asked. Makes the output
// folder when it is missing.
TStationPlan PlanStation(const TGenerateSettings& settings, const TCliReport& report);

struct TStationOutcome {
  int stationId = 0;
  QString stationName;
  QString outputFolder;                    // empty when the batch never had one
  int rows = 0;                            // rows the report listed
  int asked = 0;                           // clips asked for
  int made = 0;                            // clips made, verified or not
  std::map<QString, int> failedByVerdict;  // clips made that did not pass, by verdict name
  QString manifest;                        // once written
  QString certificate;                     // once written
  qint64 elapsedMs = 0;
  QStringList errors;    // error lines; empty when everything went well
  bool stopped = false;  // a termination signal stopped it
  bool Ok() const { return errors.isEmpty() && !stopped; }
};

// Loads the station's report and runs its batch: each clip's path on stdout as it is made, then the
// batch's final message and "Manifiesto: FILE"; the load's problems on stderr.
TStationOutcome RunStation(TCliReport& report, const TStationPlan& plan, const TGenerateSettings& settings);
