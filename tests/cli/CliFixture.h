#pragma once
// clarigos-cli run as the real program on a home of its own, on a fixed day (CLARIGOS_TODAY is
// 2023-11-17, so "ayer" is the 16th), with DALET stations added through the program itself and hourly
// recordings made by ffmpeg.
#include <gtest/gtest.h>

#include <QDate>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <vector>

struct TCliRun {
  int code = -1;
  QString out;
  QString err;
  QStringList OutLines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

struct TAiredItem {
  QString at;  // "HH:NN:SS"
  int seconds = 0;
  QString key;
};

class CliTest : public testing::Test {
 protected:
  void SetUp() override;

  static inline const QDate kToday{2023, 11, 17};

  // Runs clarigos-cli on the fixture's home; extra variables are added to its environment.
  TCliRun Cli(const QStringList& args, const QProcessEnvironment& extra = QProcessEnvironment()) const;

  // Adds a station whose log is a DALET file per day in its own folder; an empty recordings or output
  // folder is left unset. Returns the station's ID.
  int AddDaletStation(const QString& name, const QString& recordings, const QString& output);
  // The station's log for one day.
  void WriteDalet(const QString& station, QDate day, const std::vector<TAiredItem>& items) const;
  // A 64-second recording with a steady tone, placed as the hour that starts at 11:00 of the 16th.
  static void PlaceHourOfThe16th(const QString& recordings);

  QString home_;

 private:
  QString LogFolder(const QString& station) const;
};
