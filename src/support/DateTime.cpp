/*
 * Holds instants as a double of days since kEpoch, with the fraction as the time of day. It
 * converts to and from QDateTime through whole days plus milliseconds of the wall-clock date and
 * time. Milliseconds rounds with llround, and the second helpers work on millisecond counts.
 * FormatDateTime renders values with its own small pattern codes.
 */
#include "support/DateTime.h"

#include <cmath>

namespace {
// 30 December 1899, as a constant so that globals initialised in other files may already use it.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
}  // namespace

TDateTime TDateTime::Now() { return FromQDateTime(QDateTime::currentDateTime()); }

TDateTime TDateTime::FromQDateTime(const QDateTime& dt) {
  const qint64 days = kEpoch.daysTo(dt.date());
  const qint64 ms = dt.time().msecsSinceStartOfDay();
  // Two days and 12:00 after kEpoch gives 2 + 43,200,000 / 86,400,000 = 2.5.
  return TDateTime(static_cast<double>(days) + static_cast<double>(ms) / kMsecPerDay);
}

TDateTime TDateTime::FromDate(int year, int month, int day) {
  return TDateTime(static_cast<double>(kEpoch.daysTo(QDate(year, month, day))));
}

TDateTime TDateTime::FromDateTime(int year, int month, int day, int hour, int minute, int second, int msec) {
  return FromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec)));
}

TDateTime TDateTime::FromMilliseconds(long long ms) {
  return TDateTime(static_cast<double>(ms) / static_cast<double>(kMsecPerDay));
}

QDateTime TDateTime::ToQDateTime() const {
  const qint64 totalMs = Milliseconds(value);
  qint64 days = totalMs / kMsecPerDay;
  qint64 ms = totalMs % kMsecPerDay;
  // Division truncates toward zero, so a negative remainder moves into the previous day: -0.25
  // gives days 0 and ms -21,600,000, corrected to day -1 at 18:00.
  if (ms < 0) {
    ms += kMsecPerDay;
    --days;
  }
  return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QDate TDateTime::Date() const { return ToQDateTime().date(); }

TDateTime TDateTime::DateOnly() const { return TDateTime(static_cast<double>(kEpoch.daysTo(Date()))); }

TDateTime TDateTime::AddSeconds(double seconds) const { return TDateTime(value + seconds / kSecondsPerDay); }

// This goes through rounded milliseconds, so whole seconds add exactly instead of as a fraction of
// a day.
TDateTime TDateTime::AddWholeSeconds(long long seconds) const {
  return FromMilliseconds(Milliseconds(value) + seconds * kMsecPerSecond);
}

QString FormatDateTime(const QString& pattern, TDateTime value) {
  return FormatDateTime(pattern, value.ToQDateTime());
}

QString FormatDateTime(const QString& pattern, const QDateTime& value) {
  const QDate d = value.date();
  const QTime t = value.time();
  QString out;
  out.reserve(pattern.size() + 8);
  auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  for (qsizetype i = 0; i < pattern.size();) {
    const QChar c = pattern[i];
    // A quoted run is copied without its quotes; an unclosed quote copies the rest of the pattern.
    if (c == u'"' || c == u'\'') {
      const qsizetype end = pattern.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? pattern.size() : end;
      out += pattern.mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    auto at = [&](const char* code) {
      return pattern.mid(i, qsizetype(qstrlen(code))).compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
    };
    // Codes match ignoring case, longest first. "mm" is always the month and "nn" the minute, and
    // any other character, including a lone "d", is copied. "hh:nn:ss.zzz" renders as
    // 14:07:09.005.
    if (at("yyyy")) {
      out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
      i += 4;
    } else if (at("zzz")) {
      out += QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
      i += 3;
    } else if (at("mm")) {
      out += two(d.month());
      i += 2;
    } else if (at("dd")) {
      out += two(d.day());
      i += 2;
    } else if (at("hh")) {
      out += two(t.hour());
      i += 2;
    } else if (at("nn")) {
      out += two(t.minute());
      i += 2;
    } else if (at("ss")) {
      out += two(t.second());
      i += 2;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

long long Milliseconds(double days) { return std::llround(days * static_cast<double>(kMsecPerDay)); }

long long MillisecondsOfSeconds(double seconds) {
  return std::llround(seconds * static_cast<double>(kMsecPerSecond));
}

long long FloorSeconds(long long ms) {
  const long long seconds = ms / kMsecPerSecond;
  // For -1500 ms, truncation gives -1 with remainder -500, so the floor is -2.
  return ms % kMsecPerSecond < 0 ? seconds - 1 : seconds;
}

long long CeilSeconds(long long ms) {
  const long long seconds = ms / kMsecPerSecond;
  // 1500 gives 2; -1500 truncates to -1, which is already the ceiling.
  return ms % kMsecPerSecond > 0 ? seconds + 1 : seconds;
}

long long RoundSeconds(long long ms) {
  // Halves round away from zero: 1500 gives 2, -1500 gives -FloorSeconds(2000) = -2, and -1499
  // gives -1.
  return ms < 0 ? -FloorSeconds(-ms + kMsecPerSecond / 2) : FloorSeconds(ms + kMsecPerSecond / 2);
}
