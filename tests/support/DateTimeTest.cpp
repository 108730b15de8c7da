#include <gtest/gtest.h>

#include "support/DateTime.h"

TEST(DateTime, FormatsPatternCodesIgnoringCase) {
  const TDateTime moment = TDateTime::FromDateTime(2026, 12, 13, 22, 5, 52, 123);
  struct Case {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"YYYY MM", "2026 12"},
      {"yyyymmdd_HHnnss", "20261213_220552"},
      {"yyyymmddhhnnsszzz", "20261213220552123"},
      {"yyyy/mm/dd - hh:nn:ss.zzz", "2026/12/13 - 22:05:52.123"},
      {"\"R\"mm", "R12"},
      {"'Día' dd", "Día 13"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), moment), QString::fromUtf8(c.expected))
        << c.pattern;
}

TEST(DateTime, DayCountStartsOn30December1899) {
  EXPECT_DOUBLE_EQ(TDateTime::FromDate(1899, 12, 30).value, 0.0);
  EXPECT_DOUBLE_EQ(TDateTime::FromDate(1900, 1, 1).value, 2.0);
  EXPECT_DOUBLE_EQ(TDateTime::FromDateTime(1899, 12, 30, 12, 0, 0).value, 0.5);
}

TEST(DateTime, WholeSecondsIgnoreFloatNoise) {
  const TDateTime start = TDateTime::FromDateTime(2024, 1, 1, 10, 0, 0);
  const TDateTime end = TDateTime::FromDateTime(2024, 1, 1, 10, 59, 50);
  EXPECT_EQ(FloorSeconds(end.value - start.value), 3590);
  EXPECT_EQ(CeilSeconds(end.value - start.value), 3590);
  EXPECT_EQ(CeilSeconds(TDateTime::FromDateTime(2024, 1, 1, 11, 0, 40).value - start.value), 3640);
  EXPECT_EQ(FloorSeconds(0.5 / kSecondsPerDay), 0);
  EXPECT_EQ(CeilSeconds(0.5 / kSecondsPerDay), 1);
}
