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

  // Local date-time, rounded to the nearest millisecond so that float noise never shows.
  QDateTime ToQDateTime() const;
  QDate Date() const;
  TDateTime DateOnly() const;  // midnight of the same day
  TDateTime AddSeconds(double seconds) const;

  friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.value == b.value; }
  friend constexpr auto operator<=>(TDateTime a, TDateTime b) { return a.value <=> b.value; }
};

inline constexpr double kSecondsPerDay = 86400.0;

// Formats with the pattern codes, case-insensitive: yyyy, mm, dd, hh, nn, ss, zzz; "/" and ":" are the
// date and time separators; text in double or single quotes is copied literally; anything else as is.
QString FormatDateTime(const QString& pattern, TDateTime value);
QString FormatDateTime(const QString& pattern, const QDateTime& value);

// Seconds of a day-count span, with float noise rounded away (to the microsecond) before floor/ceil,
// so that 10:59:50 after 10:00:00 is exactly 3590.
long long FloorSeconds(double days);
long long CeilSeconds(double days);
long long RoundSeconds(double days);
