/*
 * Finds the hourly air recording that holds a moment by reading each recording's start from the
 * last 19 characters of its path. BuscarArchivoOyentor resets the calling thread's scan state.
 * ForEachRecording then calls DoOnFile for each file, which keeps the latest start on the moment's
 * day and clock hour that is not after it, and the result is read back from that state. DoOnFile
 * therefore only gives a result inside that walk. FindRecordingAfter walks each month folder from
 * after to until with its own callback and keeps the earliest start in that window.
 */
#include "clips/AureviaUtils.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

#include "clips/ClipPaths.h"
#include "support/DebugLog.h"

namespace {
// The state of the lookup under way. Each thread has its own, so clips cut side by side look up their
// recordings at the same time without mixing their walks.
struct TScanState {
  TDateTime target;
  TDateTime best;
  QString bestFile;
  int seen = 0;
};
// Only BuscarArchivoOyentor resets this state, so each walk it starts sees a fresh target, best
// start and count.
thread_local TScanState scan;

constexpr int kNameLength = 19;

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// from is 1-based. The digit loop rejects parts that toInt would still accept, such as one with a
// sign.
int NamePart(const QString& tail, int from, int length) {
  const QString part = tail.mid(from - 1, length);
  bool ok = false;
  const int value = part.toInt(&ok);
  bool digits = !part.isEmpty();
  for (QChar c : part) digits = digits && c >= u'0' && c <= u'9';
  if (!ok || !digits) throw EConvertError(("'" + part + "' no es un número entero válido").toStdString());
  return value;
}

struct TNamedStart {
  TDateTime start;
  int hour;
};

TNamedStart StartFromName(const QString& path) {
  if (path.size() < kNameLength)
    throw EConvertError(("el nombre \"" + path + "\" es demasiado corto").toStdString());
  // Example tail "20240305_143000.m4a": 1–4 give 2024, 5–6 give 03, 7–8 give 05, 9 is skipped,
  // 10–11 give 14, 12–13 give 30 and 14–15 give 00, so the start is 2024-03-05 14:30:00.
  const QString tail = path.right(kNameLength);
  const QDate date(NamePart(tail, 1, 4), NamePart(tail, 5, 2), NamePart(tail, 7, 2));
  const int hour = NamePart(tail, 10, 2);
  const QTime time(hour, NamePart(tail, 12, 2), NamePart(tail, 14, 2));
  // QDate and QTime accept out-of-range numbers such as month 13 and become invalid, so the check
  // is needed here.
  if (!date.isValid() || !time.isValid())
    throw EConvertError(("fecha u hora inválida en \"" + tail + "\"").toStdString());
  return {TDateTime::FromQDateTime(QDateTime(date, time)), hour};
}
}  // namespace

void DoOnFile(const QString& path) {
  ++scan.seen;
  TNamedStart named;
  try {
    named = StartFromName(path);
  } catch (const EConvertError& error) {
    WriteLog(QStringLiteral("Silent except: AureviaUtils.DoOnFile -> EConvertError: ") +
                 QString::fromStdString(error.what()),
             0);
    // An unreadable name still counts in seen, so count reports every .m4a file found and not just
    // the readable ones.
    return;
  }
  const QDateTime target = scan.target.ToQDateTime();
  const bool sameDay = named.start.Date() == target.date();
  const bool sameHour = named.hour == target.time().hour();
  const long long startMs = Milliseconds(named.start);
  // best begins at TDateTime(0), so any later qualifying start replaces it. A file starting
  // exactly at the moment qualifies.
  if (sameDay && sameHour && startMs <= Milliseconds(scan.target) && startMs > Milliseconds(scan.best)) {
    scan.best = named.start;
    scan.bestFile = path;
  }
}

void BuscarArchivoOyentor(const QString& root, TDateTime& fileStart, int& count, QString& file,
                          TDateTime moment) {
  file.clear();
  const QString folder = MonthFolder(root, moment);
  // The state is not reset on this path, so fileStart and count keep the caller's values.
  if (!QFileInfo(folder).isDir()) return;
  scan = TScanState{moment, TDateTime(0), QString(), 0};
  ForEachRecording(folder, DoOnFile);
  fileStart = scan.best;
  count = scan.seen;
  file = scan.bestFile;
}

void FindRecordingAfter(const QString& root, TDateTime after, TDateTime until, TDateTime& fileStart,
                        QString& file) {
  file.clear();
  const long long afterMs = Milliseconds(after);
  const long long untilMs = Milliseconds(until);
  long long bestMs = 0;
  const auto firstDay = [](TDateTime moment) {
    return QDate(moment.Date().year(), moment.Date().month(), 1);
  };
  for (QDate month = firstDay(after); month <= firstDay(until); month = month.addMonths(1)) {
    const QString folder = MonthFolder(root, TDateTime::FromDate(month.year(), month.month(), 1));
    if (!QFileInfo(folder).isDir()) continue;
    ForEachRecording(folder, [&](const QString& path) {
      try {
        const long long startMs = Milliseconds(StartFromName(path).start);
        // The isEmpty test lets the first match in, whatever bestMs holds. A start equal to after
        // is excluded and one equal to until is included.
        if (startMs > afterMs && startMs <= untilMs && (file.isEmpty() || startMs < bestMs)) {
          bestMs = startMs;
          file = path;
        }
      } catch (const EConvertError&) {
        // The lookup of the clip's ends has logged every unreadable name already.
      }
    });
  }
  // bestMs is only meaningful once some file matched, so fileStart stays as the caller set it
  // otherwise.
  if (!file.isEmpty()) fileStart = TDateTime::FromMilliseconds(bestMs);
}
