#pragma once
// Date-time values as day counts from 30 December 1899 (whole part = days, fraction = time of day),
// and the one formatter for the program's pattern codes (yyyy mm dd hh nn ss zzz, quoted literals).
#include <QDateTime>
#include <QString>

struct TDateTime {
  double value = 0.0;

  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double days) : value(days) {}

  static TDateTime Now();
  static TDateTime FromQDateTime(const QDateTime& dt);
  static TDateTime FromDate(int year, int month, int day);
  static TDateTime FromDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);
  // The day count of a whole number of milliseconds since 30 December 1899.
  static TDateTime FromMilliseconds(long long ms);

  // Local date-time, rounded to the nearest millisecond so that float noise never shows.
  QDateTime ToQDateTime() const;
  QDate Date() const;
  TDateTime DateOnly() const;  // midnight of the same day
  TDateTime AddSeconds(double seconds) const;
  // A whole number of seconds later (earlier when negative), on whole milliseconds.
  TDateTime AddWholeSeconds(long long seconds) const;

  friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.value == b.value; }
  friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.value <=> b.value; }
};

inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr long long kMsecPerSecond = 1000;
inline constexpr long long kMsecPerDay = 86400 * kMsecPerSecond;

// Formats with the pattern codes, case-insensitive: yyyy, mm, dd, hh, nn, ss, zzz; "/" and ":" are the
// date and time separators; text in double or single quotes is copied literally; anything else as is.
QString FormatDateTime(const QString& pattern, TDateTime value);
QString FormatDateTime(const QString& pattern, const QDateTime& value);

// Whole milliseconds of a day count (a moment or a span), rounded once. Every whole-second step works on
// these integers: near 45,000 days one unit in the last place of a double is about 0.6 µs, so floor and
// ceiling taken on the floating value can land a whole second off.
long long Milliseconds(double days);
inline long long Milliseconds(TDateTime moment) { return Milliseconds(moment.value); }
// Whole milliseconds of a count of seconds (a player's position or length), rounded once.
long long MillisecondsOfSeconds(double seconds);

// Whole seconds of a millisecond count: rounded down, up, or to the nearest (halves away from zero).
long long FloorSeconds(long long ms);
long long CeilSeconds(long long ms);
long long RoundSeconds(long long ms);
// A day count must go through Milliseconds first.
long long FloorSeconds(double) = delete;
long long CeilSeconds(double) = delete;
long long RoundSeconds(double) = delete;
