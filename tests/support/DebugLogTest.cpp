/*
 * Tests the debug log. Lines are read back as CRLF-terminated text, and their timestamps are
 * checked and then stripped. The tests cover indentation that follows LogEnter and LogExit,
 * separate nesting levels and ID marks for worker threads, and concurrent writers. They also cover
 * file names that differ only in case, the bounded queue of pending lines for a folder that
 * doesn't exist yet, the daily file path, and SQL error dumps. Debug mode is global, so the
 * fixture turns it off after each test.
 */
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <thread>

#include "QtPrinters.h"
#include "TestEnv.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"

namespace {
// A file that can't be opened gives an empty list. Otherwise the text must end in CRLF, and that
// final CRLF is chopped so that splitting leaves no trailing empty line.
QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
  text.chop(2);
  return text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
}

// The lines without their stamps.
QStringList Bodies(const QString& path) {
  // Every stamped line must start with "yyyy/mm/dd - hh:nn:ss.zzz: ". The stamp is then removed so
  // the bodies can be compared.
  static const QRegularExpression stamp(
      QStringLiteral("^\\d{4}/\\d{2}/\\d{2} - \\d{2}:\\d{2}:\\d{2}\\.\\d{3}: "));
  QStringList lines = ReadLines(path);
  for (QString& line : lines) {
    EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    line.remove(stamp);
  }
  return lines;
}

// Called again wherever a test needs a second, separate log file.
QString NewLogFile() { return TestEnv::NewTempFolder(QStringLiteral("log")) + QStringLiteral("/prueba.log"); }

class DebugLog : public ::testing::Test {
 protected:
  void TearDown() override { SetDebugMode(false); }
};
}  // namespace

// With debug off, the calls whose second argument is true neither write nor indent. Level -1 uses
// the current depth at 3 spaces a level, and an explicit level overrides it (5 gives 15 spaces).
// The unpaired LogExit writes at depth 0, and depth stays at 0 after it. Once debug is on, the
// debug-only pair is written.
TEST_F(DebugLog, IndentationFollowsEnterAndExit) {
  const QString f = NewLogFile();
  SetDebugMode(false);
  LogEnter(QStringLiteral("silencio"), true, f);  // neither written nor indenting
  WriteLog(QStringLiteral("nivel 0"), -1, true, false, f);
  LogEnter(QStringLiteral("A"), false, f);
  LogEnter(QStringLiteral("B"), false, f);
  WriteLog(QStringLiteral("dentro de B"), -1, true, false, f);
  WriteLog(QStringLiteral("forzado 0"), 0, true, false, f);
  WriteLog(QStringLiteral("forzado 5"), 5, true, false, f);
  LogExit(QStringLiteral("B"), false, f);
  LogExit(QStringLiteral("A"), false, f);
  LogExit(QStringLiteral("silencio"), true, f);
  LogExit(QStringLiteral("sin pareja"), false, f);
  WriteLog(QStringLiteral("sigue en 0"), -1, true, false, f);
  SetDebugMode(true);
  LogEnter(QStringLiteral("depuración"), true, f);
  LogExit(QStringLiteral("depuración"), true, f);
  const QString plain = NewLogFile();
  // Passing false for the stamp writes the bare text, so it is read with ReadLines rather than
  // Bodies.
  WriteLog(QStringLiteral("sin sello"), -1, false, false, plain);

  const QStringList expected{
      QStringLiteral("nivel 0"),        QStringLiteral("--> A"),
      QStringLiteral("   --> B"),       QStringLiteral("      dentro de B"),
      QStringLiteral("forzado 0"),      QStringLiteral("               forzado 5"),
      QStringLiteral("   <-- B"),       QStringLiteral("<-- A"),
      QStringLiteral("<-- sin pareja"), QStringLiteral("sigue en 0"),
      QStringLiteral("--> depuración"), QStringLiteral("<-- depuración"),
  };
  EXPECT_EQ(Bodies(f), expected);
  EXPECT_EQ(ReadLines(plain), QStringList{QStringLiteral("sin sello")});
}

// The worker starts at depth 0 even though the main thread is inside "principal". Its lines end in
// " (ThreadID: n)", where n is its Linux thread id. Its unmatched LogEnter leaves the main
// thread's depth at 1.
TEST_F(DebugLog, WorkerThreadsKeepTheirOwnLevelAndAreMarked) {
  const QString f = NewLogFile();
  LogEnter(QStringLiteral("principal"), false, f);
  long workerId = 0;
  std::thread worker([&] {
    workerId = syscall(SYS_gettid);
    WriteLog(QStringLiteral("hilo"), -1, true, false, f);
    LogEnter(QStringLiteral("hilo entra"), false, f);
    WriteLog(QStringLiteral("hilo dentro"), -1, true, false, f);
  });
  worker.join();
  WriteLog(QStringLiteral("principal dentro"), -1, true, false, f);
  LogExit(QStringLiteral("principal"), false, f);
  const QString suffix = QStringLiteral(" (ThreadID: %1)").arg(workerId);
  EXPECT_EQ(Bodies(f),
            (QStringList{QStringLiteral("--> principal"), QStringLiteral("hilo") + suffix,
                         QStringLiteral("--> hilo entra") + suffix, QStringLiteral("   hilo dentro") + suffix,
                         QStringLiteral("   principal dentro"), QStringLiteral("<-- principal")}));
}

// Two threads write 200 unstamped lines each. Every line must arrive whole, and each thread's
// lines in order. Worker lines still carry the ThreadID mark.
TEST_F(DebugLog, ConcurrentWritersLoseNoLine) {
  const QString f = NewLogFile();
  constexpr int kPerThread = 200;
  std::vector<std::thread> workers;
  for (int t = 0; t < 2; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        WriteLog(QStringLiteral("t%1 #%2").arg(t).arg(i), -1, false, false, f);
    });
  for (std::thread& w : workers) w.join();
  const QStringList lines = ReadLines(f);
  EXPECT_EQ(lines.size(), 2 * kPerThread);
  for (int t = 0; t < 2; ++t) {
    // Each thread's lines arrive whole and in its own order.
    int next = 0;
    for (const QString& line : lines)
      if (line.startsWith(QStringLiteral("t%1 ").arg(t))) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("t%1 #%2 (ThreadID: ").arg(t).arg(next)))
            << line.toStdString();
        ++next;
      }
    EXPECT_EQ(next, kPerThread);
  }
}

// The second name differs only in case, so its line is appended to the first file, and no second
// file appears.
TEST_F(DebugLog, FileNamesDifferingInCaseShareOneBuffer) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("case"));
  WriteLog(QStringLiteral("uno"), -1, false, false, folder + QStringLiteral("/Registro.log"));
  WriteLog(QStringLiteral("dos"), -1, false, false, folder + QStringLiteral("/REGISTRO.LOG"));
  EXPECT_EQ(ReadLines(folder + QStringLiteral("/Registro.log")),
            (QStringList{QStringLiteral("uno"), QStringLiteral("dos")}));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/REGISTRO.LOG")));
}

TEST_F(DebugLog, PendingLinesAreBoundedWhileTheFileCannotBeOpened) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("bounded")) + QStringLiteral("/aun-no");
  const QString f = folder + QStringLiteral("/r.log");
  const int total = kMaxPendingLogLines + 5;
  for (int i = 1; i <= total; ++i) WriteLog(QString::number(i), 0, false, false, f);
  EXPECT_FALSE(QFile::exists(f));  // a caller's folder is never created
  ASSERT_TRUE(QDir().mkpath(folder));
  WriteLog(QStringLiteral("final"), 0, false, false, f);
  const QStringList lines = ReadLines(f);
  ASSERT_EQ(lines.size(), kMaxPendingLogLines + 1);
  EXPECT_TRUE(lines[0].contains(QStringLiteral("6 líneas"))) << lines[0].toStdString();
  EXPECT_EQ(lines[1], QString::number(7));
  EXPECT_EQ(lines[kMaxPendingLogLines - 1], QString::number(total));
  EXPECT_EQ(lines.last(), QStringLiteral("final"));
}

// The daily file is LOGS/yyyy/mm/<exe base name>_yyyymmdd.log under HomePath. The last millisecond
// of one year and the first of the next land in different year folders. WriteLog with its defaults
// writes a stamped line to today's file.
TEST_F(DebugLog, DailyFilesFollowTheDate) {
  struct Case {
    QDateTime moment;
    const char* relative;
  } cases[] = {
      {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)), "LOGS/2026/12/%1_20261231.log"},
      {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), "LOGS/2027/01/%1_20270101.log"},
      {QDateTime(QDate(2026, 12, 13), QTime(22, 5, 52)), "LOGS/2026/12/%1_20261213.log"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DailyLogFileName(c.moment), HomePath(QString::fromUtf8(c.relative).arg(GetExeBaseName())));

  WriteLog(QStringLiteral("línea del día"));
  const QStringList today = Bodies(DailyLogFileName(QDateTime::currentDateTime()));
  ASSERT_FALSE(today.isEmpty());
  EXPECT_EQ(today.last(), QStringLiteral("línea del día"));
}

// The folder is emptied first, so exactly one dump is found. The dump holds the statement
// unchanged (mixed CRLF and LF stay as given), then a blank line, then the class and the message,
// each ending in CRLF.
TEST_F(DebugLog, SQLErrorDumpHoldsTheStatementAndTheError) {
  const QString folder = HomePath(QStringLiteral("DEBUG"));
  QDir(folder).removeRecursively();
  const QString sql = QStringLiteral("SELECT *\r\nFROM R12\nWHERE Clave = 'x'");
  ASSERT_TRUE(
      LogSQLError(QStringLiteral("EZSQLException"), QStringLiteral("Table 'R12' doesn't exist"), sql));
  const QStringList dumps = QDir(folder).entryList({QStringLiteral("SQLERROR_*.txt")}, QDir::Files);
  ASSERT_EQ(dumps.size(), 1);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^SQLERROR_\\d{8}_\\d{6}\\.\\d{3}\\.txt$"))
                  .match(dumps[0])
                  .hasMatch());
  QFile dump(folder + u'/' + dumps[0]);
  ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
  EXPECT_EQ(
      QString::fromUtf8(dump.readAll()),
      sql + QStringLiteral(
                "\r\n\r\nExceptionClass: EZSQLException\r\nExceptionMessage: Table 'R12' doesn't exist\r\n"));
}

// A plain file sitting where the DEBUG folder goes makes the dump fail. LogSQLError returns false,
// and the last line of today's log reports the failure. The blocker is removed afterwards so later
// tests can create the folder.
TEST_F(DebugLog, SQLErrorDumpFailureIsLoggedNotThrown) {
  const QString folder = HomePath(QStringLiteral("DEBUG"));
  QDir(folder).removeRecursively();
  QFile blocker(folder);  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(LogSQLError(QStringLiteral("E"), QStringLiteral("m"), QStringLiteral("SELECT 1")));
  const QStringList today = Bodies(DailyLogFileName(QDateTime::currentDateTime()));
  ASSERT_FALSE(today.isEmpty());
  EXPECT_TRUE(today.last().startsWith(
      QStringLiteral("mvkDebugUtils.LogSQLError -> No se pudo escribir el archivo \"")))
      << today.last().toStdString();
  QFile::remove(folder);
}
