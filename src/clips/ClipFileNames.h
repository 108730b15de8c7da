#pragma once
// Names of the proof clips of one batch: folder + station + "_" + start "yyyymmdd_HHnnss" + ".m4a". The
// station name is made safe for a file name, and a start second already used in the batch gets "_2",
// "_3", … so that no clip overwrites another.
#include <QSet>
#include <QString>

#include "support/DateTime.h"

// Replaces characters a file name cannot hold (separators, reserved and control characters) with "_".
QString SafeFileNamePart(const QString& text);

class TClipFileNames {
 public:
  TClipFileNames(QString folder, const QString& stationName);
  QString Next(TDateTime start);

 private:
  QString prefix_;
  QSet<QString> used_;
};
