/*
 * Keeps the diagnostic log behind one process-wide state guarded by a recursive mutex. WriteLog
 * builds a line (stamp, three spaces per indentation level, thread id off the main thread), queues
 * it in the buffer of its target file and flushes every buffer at once, so a line normally reaches
 * the disk before the call returns. Buffers hold lines only while their file cannot be written,
 * capped per file, with a count of dropped lines. LogEnter and LogExit move a per-thread level so
 * that nested calls indent, and InitDebugLog and FinalizeDebugLog reset the state around the
 * program's run.
 */
#include "support/DebugLog.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "support/CmdSwitch.h"
#include "support/DateTime.h"
#include "support/MainThread.h"
#include "support/ProgramInfo.h"

namespace {
// Relaxed loads are enough because the flag guards no other data; it only decides whether
// debug-only lines are written.
std::atomic<bool> debugMode{false};

// One target file's lines still waiting to be written, and how many were discarded to keep that
// wait within kMaxPendingLogLines.
struct TLog {
  QString fileName;
  std::deque<QString> lines;
  long long dropped = 0;
};

struct LogState {
  std::recursive_mutex lock;
  std::vector<TLog> buffers;
  // Indentation level per kernel thread id; an entry appears with a thread's first line and stays
  // until a reset clears the map.
  std::unordered_map<quint32, int> threadLevels;
  bool flushing = false;
};

LogState& State() {
  static LogState* state = new LogState;  // outlives every static destructor that may still log
  return *state;
}

// The kernel's own thread id, which differs for each thread of the process.
quint32 CurrentThreadId() { return static_cast<quint32>(::syscall(SYS_gettid)); }

bool TracerAttached() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return false;
  // "TracerPid:" is 10 characters long; a non-zero pid after it means a tracer such as a debugger
  // is attached. An unreadable file counts as no tracer.
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("TracerPid:")) return line.mid(10).trimmed().toInt() != 0;
  return false;
}

// Writes the dropped-lines note first, then pops each line as it is written. A failed write stops
// the loop, and the lines not yet popped stay queued for the next flush. The file is opened and
// closed on every call.
bool AppendLines(const QString& fileName, TLog& entry) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  if (entry.dropped > 0) {
    file.write(
        QStringLiteral("(%1 líneas del registro se descartaron mientras el archivo no se podía escribir)\r\n")
            .arg(entry.dropped)
            .toUtf8());
    entry.dropped = 0;
  }
  while (!entry.lines.empty()) {
    const QByteArray bytes = (entry.lines.front() + QStringLiteral("\r\n")).toUtf8();
    entry.lines.pop_front();
    if (file.write(bytes) != bytes.size()) return false;
  }
  return true;
}

void Flush(LogState& s) {
  // The flag stops a nested flush on the same thread, which the recursive mutex would let through,
  // from working on buffers that are already being written.
  if (s.flushing) return;
  s.flushing = true;
  for (TLog& entry : s.buffers)
    if (!entry.lines.empty()) AppendLines(entry.fileName, entry);
  s.flushing = false;
}
}  // namespace

bool IsDebugMode() { return debugMode.load(std::memory_order_relaxed); }
void SetDebugMode(bool value) { debugMode.store(value, std::memory_order_relaxed); }

QString DailyLogFileName(const QDateTime& moment) {
  return HomePath(QStringLiteral("LOGS/") + FormatDateTime(QStringLiteral("yyyy/mm/"), moment)) +
         GetExeBaseName() + u'_' + FormatDateTime(QStringLiteral("yyyymmdd"), moment) +
         QStringLiteral(".log");
}

void WriteLog(const QString& text, int level, bool stamp, bool onlyInDebug, const QString& fileName,
              int levelBefore, int levelAfter) {
  if (onlyInDebug && !IsDebugMode()) return;
  try {
    const QDateTime now = QDateTime::currentDateTime();
    LogState& s = State();
    std::lock_guard guard(s.lock);
    const quint32 tid = CurrentThreadId();
    int& threadLevel = s.threadLevels[tid];
    threadLevel += levelBefore;
    // After one LogEnter the thread's level is 1, so a plain WriteLog is indented by three spaces.
    // A caller's explicit level overrides the thread's level without changing it.
    const int effective = level == -1 ? threadLevel : level;

    QString target = fileName;
    // An empty name means the daily file; its year and month folders are created when needed.
    if (target.isEmpty()) {
      target = DailyLogFileName(now);
      QDir().mkpath(QFileInfo(target).absolutePath());
    }
    QString line;
    if (stamp) line = FormatDateTime(QStringLiteral("yyyy/mm/dd - hh:nn:ss.zzz"), now) + QStringLiteral(": ");
    if (effective > 0) line += QString(3 * effective, u' ');
    line += text;
    if (!IsMainThread()) line += QStringLiteral(" (ThreadID: %1)").arg(tid);

    // Names compare case-insensitively, so two spellings of one file share a buffer.
    auto it = std::find_if(s.buffers.begin(), s.buffers.end(), [&](const TLog& e) {
      return e.fileName.compare(target, Qt::CaseInsensitive) == 0;
    });
    if (it == s.buffers.end()) it = s.buffers.insert(s.buffers.end(), TLog{target, {}, 0});
    it->lines.push_back(line);
    // Past 10,000 queued lines the oldest go first; the count feeds the note written once the file
    // accepts lines again.
    while (it->lines.size() > static_cast<size_t>(kMaxPendingLogLines)) {
      it->lines.pop_front();
      ++it->dropped;
    }
    Flush(s);

    // LogExit passes -1 before writing, so its line lines up with the matching LogEnter's. The
    // level is clamped at zero, so an unmatched exit cannot shift later lines to the left.
    int& after = s.threadLevels[tid];
    after += levelAfter;
    if (after < 0) after = 0;
  } catch (...) {
    // The log must never take the program down.
  }
}

void LogEnter(const QString& text, bool onlyInDebug, const QString& fileName) {
  WriteLog(QStringLiteral("--> ") + text, -1, true, onlyInDebug, fileName, 0, 1);
}

void LogExit(const QString& text, bool onlyInDebug, const QString& fileName) {
  WriteLog(QStringLiteral("<-- ") + text, -1, true, onlyInDebug, fileName, -1, 0);
}

bool LogSQLError(const QString& exceptionClass, const QString& message, const QString& sqlText) {
  // The name carries the time to the millisecond, so each failure gets its own dump file. The SQL
  // text comes first, then the exception class and message.
  const QString folder = HomePath(QStringLiteral("DEBUG"));
  const QString name = folder + QStringLiteral("/SQLERROR_") +
                       FormatDateTime(QStringLiteral("yyyymmdd_hhnnss.zzz"), QDateTime::currentDateTime()) +
                       QStringLiteral(".txt");
  QDir().mkpath(folder);
  QFile file(name);
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  if (ok) {
    const QString body = sqlText + QStringLiteral("\r\n\r\nExceptionClass: ") + exceptionClass +
                         QStringLiteral("\r\nExceptionMessage: ") + message + QStringLiteral("\r\n");
    const QByteArray bytes = body.toUtf8();
    ok = file.write(bytes) == bytes.size();
    // A short write or a failed flush both count as failure.
    ok = file.flush() && ok;
  }
  if (!ok)
    WriteLog(QStringLiteral("mvkDebugUtils.LogSQLError -> No se pudo escribir el archivo \"%1\": %2")
                 .arg(name, file.errorString()));
  return ok;
}

void InitDebugLog() {
  // Debug mode is decided before the start line is written, because that line is debug-only.
  SetDebugMode(TracerAttached() || HasCmdSwitch(QStringLiteral("debug")));
  LogEnter(QStringLiteral("Comienza el programa ..."), true);
  LogState& s = State();
  std::lock_guard guard(s.lock);
  // Clearing after the start line drops only lines whose file could not be written; lines that
  // were written are already on disk.
  s.buffers.clear();
  s.threadLevels.clear();
  s.flushing = false;
}

void FinalizeDebugLog() {
  {
    LogState& s = State();
    std::lock_guard guard(s.lock);
    s.buffers.clear();
  }
  LogExit(QStringLiteral("Termina el programa."), true);
  LogState& s = State();
  std::lock_guard guard(s.lock);
  s.buffers.clear();
  s.threadLevels.clear();
}
