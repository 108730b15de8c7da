#pragma once
// What "list" and "generate" share: the options that choose a station's report (--station NAME|ID,
// --from, --to, --kinds, --key) and its loading exactly as the report window's "Mostrar" does it.
#include <QStringList>
#include <memory>

#include "log/ClarigosCallbacks.h"
#include "log/ReportFilter.h"
#include "shell/ConfigStore.h"

class TCliArgs;
class TDBConnection;
class TMemTable;

// The report options, for a command's TCliArgs value options.
QStringList CliReportOptions();

// The report's dates, kinds and key from the options (dates as AAAA-MM-DD, hoy, ayer or -N); bad
// options raise TCliUsageError.
TReportFilter CliReportFilter(const TCliArgs& args);

// A station by ID, else by its exact name, else by the one name equal to it ignoring letter case;
// TCliUsageError when there is none or the name is ambiguous.
TStation FindStation(TDBConnection& config, const QString& nameOrId);

class TCliReport {
 public:
  // Reads the options, opens Config.db and finds the station of --station; bad options raise
  // TCliUsageError.
  explicit TCliReport(const TCliArgs& args);
  // One station's report for a filter already read, its callbacks on an open Config.db that outlives it.
  TCliReport(TDBConnection& config, const TStation& station, const TReportFilter& filtro);
  ~TCliReport();

  // Empties the table and fills it from the station's log source; false when a problem was reported,
  // or when a termination signal (TTerminationSignals) stopped it between two steps of the load.
  bool Load();

  const TStation& Station() const { return station_; }
  const TReportFilter& Filtro() const { return filtro_; }
  const TClarigosCallbacks& Callbacks() const { return callbacks_; }
  TMemTable& Table() const { return *table_; }

 private:
  std::unique_ptr<TDBConnection> ownConfig_;
  TStation station_;
  TReportFilter filtro_;
  TClarigosCallbacks callbacks_;
  std::unique_ptr<TMemTable> table_;
};
