#pragma once
// The account of one "generate" run over one station or all of them: a JSON file for whatever watches
// the nightly job (--summary), and the closing lines on stdout of a run over every station.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <vector>

#include "cli/StationBatch.h"

struct TRunSummary {
  QDateTime started;
  qint64 elapsedMs = 0;
  QDate from, to;
  std::vector<TStationOutcome> stations;
  bool stopped = false;  // a termination signal ended the run before its end
  bool Ok() const;
};

// "formato" "resumen de generación de clarigos", version 1; per station its rows, clips asked for and
// made, those that failed by verdict, its errors, the manifest and certificate written (null when none),
// and the time it took.
QByteArray RunSummaryJson(const TRunSummary& summary);

// Written under a temporary name and renamed over path when complete; false with the reason.
bool WriteRunSummary(const QString& path, const TRunSummary& summary, QString& reason);

// One line per station and the verdict of the whole run, for the end of a run over every station.
QString RunSummaryText(const TRunSummary& summary);
