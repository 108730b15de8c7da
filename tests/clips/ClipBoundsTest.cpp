// Where a clip lies and the splitter's offsets A:B, against integer arithmetic, for every second of a day.
#include <gtest/gtest.h>

#include <QDate>
#include <limits>
#include <map>

#include "clips/ClipBounds.h"

namespace {
constexpr long long kHourMs = 3600000;
constexpr long long kDayMs = 24 * kHourMs;

// Rounds the quotient toward negative infinity, where C++ `/` truncates toward zero; this holds
// only for a positive divisor. Moments before the epoch day's midnight are negative. For example,
// second 0 with a 5 s margin gives -5000 ms, and FloorDiv(-5000, kHourMs) is 0 - 1 = -1, so the
// hour starts at -3600000 rather than 0.
long long FloorDiv(long long a, long long b) { return a / b - (a % b < 0 ? 1 : 0); }

// The start of the hourly recording that holds a moment, built as the lookup builds it from a file name.
TDateTime HourFileStart(long long momentMs, std::map<long long, TDateTime>& cache) {
  const long long hourMs = FloorDiv(momentMs, kHourMs) * kHourMs;
  // try_emplace default-constructs the entry only the first time an hour is seen, so the
  // conversion below runs once per hour of each date.
  auto [it, added] = cache.try_emplace(hourMs);
  // The hour goes through a QDateTime and back, so file1 and file2 carry whatever that round trip
  // does to the value, not the exact hour start used for the expected offsets.
  if (added) it->second = TDateTime::FromQDateTime(TDateTime::FromMilliseconds(hourMs).ToQDateTime());
  return it->second;
}

struct TDuration {
  const char* what;
  // The exact length in milliseconds; the expected offsets are built from this, never from the day
  // fraction.
  long long ms;
  double days;  // as the log readers hand it over
};
}  // namespace

TEST(ClipBounds, OffsetsMatchIntegerArithmeticForEverySecondOfADay) {
  const QDate epoch(1899, 12, 30);
  // The epoch day has a day count of zero; the other dates give large day counts, where a day
  // fraction holds fewer sub-second digits.
  const QDate dates[] = {epoch, QDate(2024, 2, 29), QDate::currentDate()};
  const int margins[] = {0, 1, 5, 40};
  const TDuration durations[] = {
      {"30 s as seconds", 30000, 30 / kSecondsPerDay},
      {"20 s as a time of day", 20000, 20000 / (kSecondsPerDay * 1000.0)},
      {"9.3 s", 9300, 9.3 / kSecondsPerDay},
      {"59.9 s as a time of day", 59900, 59900 / (kSecondsPerDay * 1000.0)},
  };
  long long checked = 0;
  long long wrong = 0;
  for (const QDate& date : dates) {
    const long long dayMs = epoch.daysTo(date) * kDayMs;
    // The date's day count as a double, to which the log-reader start below adds seconds as a day
    // fraction.
    const double dayCount = TDateTime::FromDate(date.year(), date.month(), date.day()).value;
    std::map<long long, TDateTime> files;
    for (int second = 0; second < 86400; ++second) {
      // The start as the log readers build it (midnight plus seconds) and as a date-time value.
      const TDateTime starts[] = {TDateTime(dayCount + second / kSecondsPerDay),
                                  TDateTime::FromDateTime(date.year(), date.month(), date.day(),
                                                          second / 3600, second / 60 % 60, second % 60)};
      const long long startMs = dayMs + second * 1000LL;
      for (const int margin : margins) {
        for (const TDuration& duration : durations) {
          // The margin comes off the start, and the end is the start plus the margin plus the
          // duration rounded up to whole seconds. For example, 9300 ms becomes (9300 + 999) / 1000
          // = 10 s, so with a 5 s margin the end lies 15 s after the start.
          const long long clipStartMs = startMs - margin * 1000LL;
          const long long clipEndMs = startMs + (margin + (duration.ms + 999) / 1000) * 1000LL;
          const TDateTime file1 = HourFileStart(clipStartMs, files);
          const TDateTime file2 = HourFileStart(clipEndMs, files);
          const long long file1Ms = FloorDiv(clipStartMs, kHourMs) * kHourMs;
          const long long file2Ms = FloorDiv(clipEndMs, kHourMs) * kHourMs;
          // A and B count from the first hour file, C from the second. Take 00:59:58 (second 3598)
          // with a 5 s margin and 30 s: the clip runs from 3593000 to 3633000 ms, so A = 3593, B =
          // 3633, and C = 3633 - 3600 = 33. The differences are whole seconds, so the division is
          // exact.
          const TClipOffsets expected{(clipStartMs - file1Ms) / 1000, (clipEndMs - file1Ms) / 1000,
                                      (clipEndMs - file2Ms) / 1000};
          for (const TDateTime& start : starts) {
            ++checked;
            const TClipSpan span = ClipSpan(start, duration.days, margin);
            const TClipOffsets offsets = ClipOffsets(span, file1, file2);
            // The lookup finds the recordings by the span's moments: they must name the same millisecond.
            const bool right = offsets.a == expected.a && offsets.b == expected.b &&
                               offsets.c == expected.c && Milliseconds(span.Start()) == clipStartMs &&
                               Milliseconds(span.End()) == clipEndMs;
            // Every mismatch is counted, but only the first five are printed.
            if (!right && ++wrong <= 5)
              ADD_FAILURE() << date.toString(Qt::ISODate).toStdString() << " second " << second << " margin "
                            << margin << " " << duration.what << ": " << offsets.Tiempos().toStdString()
                            << " (C " << offsets.c << "), expected " << expected.Tiempos().toStdString()
                            << " (C " << expected.c << ")";
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << checked;
  // 3 dates × 86400 seconds × 4 margins × 4 durations × 2 starts, which shows that no combination
  // was skipped.
  EXPECT_EQ(checked, 3LL * 86400 * 4 * 4 * 2);
}

TEST(ClipBounds, DurationsOfNothingOrMoreThanADayAreRefused) {
  // Zero, negative, under a millisecond, NaN and infinity are refused, as is anything over one
  // day, even by a single second. Exactly one day and exactly one millisecond are accepted.
  struct Case {
    double days;
    bool valid;
  } cases[] = {
      {0, false},
      {-5 / kSecondsPerDay, false},
      {-0.5, false},
      {0.0001 / kSecondsPerDay, false},  // less than a millisecond
      {0.001 / kSecondsPerDay, true},
      {30 / kSecondsPerDay, true},
      {1.0, true},
      {1.0 + 1 / kSecondsPerDay, false},
      {23 + 59 / 1440.0, false},
      {std::numeric_limits<double>::quiet_NaN(), false},
      {std::numeric_limits<double>::infinity(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidClipDuration(c.days), c.valid) << c.days;
}
