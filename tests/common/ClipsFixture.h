#pragma once
// Common set-up of the clip tests: the real splitter chosen by switch, a fresh recordings root and
// output folder, the recorder cleared, debug mode off.
#include <gtest/gtest.h>

#include <QString>

#include "support/DateTime.h"

class ClipsTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Copies a recording into root/"YYYY MM"/[sub/] named after its start moment.
  QString Place(const QString& recording, TDateTime start, const QString& sub = QString()) const;
  QString MonthPath(TDateTime moment) const;

  static TDateTime At(int hour, int minute, double second, int day = 16, int month = 11, int year = 2023);
  // A length in seconds as the log's fraction of a day.
  static double Days(double seconds) { return seconds / kSecondsPerDay; }

  // Tests about where a clip is cut use recordings that are silent outside their marker tones; they turn
  // the verification of saved clips off through the INI, as a station can.
  static void TurnVerificationOff();

  QString root_;
  QString out_;
};
