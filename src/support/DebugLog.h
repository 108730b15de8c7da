#pragma once
// Debug-mode flag and the diagnostic log: daily files under LOGS/yyyy/mm of the home folder, each line
// written through (open, append, close) before WriteLog returns; per-thread indentation levels.
#include <QString>

bool IsDebugMode();
void SetDebugMode(bool value);

// Decides debug mode (tracer attached, or the "debug" switch) and writes the start line. Call once
// after the application object exists.
void InitDebugLog();
// Writes the end line; call once at process end.
void FinalizeDebugLog();

// Never throws. Level -1 takes the thread's current level; LevelBefore/After adjust that level.
void WriteLog(const QString& text, int level = -1, bool stamp = true, bool onlyInDebug = false,
              const QString& fileName = QString(), int levelBefore = 0, int levelAfter = 0);
void LogEnter(const QString& text, bool onlyInDebug = true, const QString& fileName = QString());
void LogExit(const QString& text, bool onlyInDebug = true, const QString& fileName = QString());

// Dumps a failed statement to DEBUG/SQLERROR_yyyymmdd_hhnnss.zzz.txt. Returns false (after logging the
// file error) when the dump cannot be written; it never throws, so the statement's own error survives.
bool LogSQLError(const QString& exceptionClass, const QString& message, const QString& sqlText);

// The daily log file for a moment ("<home>/LOGS/yyyy/mm/<exe>_yyyymmdd.log").
QString DailyLogFileName(const class QDateTime& moment);

// The most lines kept per log file while it cannot be written; older ones are dropped and counted.
inline constexpr int kMaxPendingLogLines = 10000;
