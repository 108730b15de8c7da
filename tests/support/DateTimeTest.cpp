/*
 * Tests TDateTime as a day count from 30 December 1899 with the time of day as the fraction. It
 * also tests pattern formatting with case-insensitive codes and quoted literals, conversion to
 * milliseconds, and rounding of milliseconds to whole seconds.
 */
#include <gtest/gtest.h>

#include "support/DateTime.h"

// The codes are yyyy, mm, dd, hh, nn (minutes), ss and zzz (milliseconds). Text inside double or
// single quotes is copied as it stands.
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
  // Noon is half a day, so the fraction 0.5 lies on day 0.
  EXPECT_DOUBLE_EQ(TDateTime::FromDateTime(1899, 12, 30, 12, 0, 0).value, 0.5);
}

TEST(DateTime, WholeSecondsAreTakenOnMillisecondsRoundedOnce) {
  const TDateTime start = TDateTime::FromDateTime(2024, 1, 1, 10, 0, 0);
  const TDateTime end = TDateTime::FromDateTime(2024, 1, 1, 10, 59, 50);
  EXPECT_EQ(Milliseconds(end) - Milliseconds(start), 3590000);
  // A raw difference of day counts converts just as the moments do: 59 min 50 s gives 3590000 ms.
  EXPECT_EQ(Milliseconds(end.value - start.value), 3590000);
  EXPECT_EQ(Milliseconds(TDateTime::FromDateTime(1899, 12, 30, 0, 0, 1, 500)), 1500);
  // Moments before the epoch are negative: one second before it gives -1000.
  EXPECT_EQ(Milliseconds(TDateTime::FromDateTime(1899, 12, 29, 23, 59, 59)), -1000);
  // A moment read from a log as a day count plus seconds comes back as the same whole millisecond.
  for (int second = 0; second < 86400; second += 7) {
    const TDateTime read(TDateTime::FromDate(2024, 2, 29).value + second / kSecondsPerDay);
    EXPECT_EQ(Milliseconds(read) % 1000, 0) << second;
    EXPECT_EQ(TDateTime::FromMilliseconds(Milliseconds(read)).ToQDateTime(), read.ToQDateTime());
  }
}

// Floor rounds toward minus infinity, ceil toward plus infinity, and round sends halves away from
// zero (500 gives 1, -500 gives -1). The last row, 3909772800123 ms, has 123 ms left over, so it
// rounds down and its ceil is one higher.
TEST(DateTime, FloorCeilAndRoundOfMilliseconds) {
  struct Case {
    long long ms, floor, ceil, round;
  } cases[] = {
      {0, 0, 0, 0},
      {1, 0, 1, 0},
      {499, 0, 1, 0},
      {500, 0, 1, 1},
      {999, 0, 1, 1},
      {1000, 1, 1, 1},
      {3590000, 3590, 3590, 3590},
      {-1, -1, 0, 0},
      {-500, -1, 0, -1},
      {-1000, -1, -1, -1},
      {-1001, -2, -1, -1},
      {3909772800123, 3909772800, 3909772801, 3909772800},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloorSeconds(c.ms), c.floor) << c.ms;
    EXPECT_EQ(CeilSeconds(c.ms), c.ceil) << c.ms;
    EXPECT_EQ(RoundSeconds(c.ms), c.round) << c.ms;
  }
}
