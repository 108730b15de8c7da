// The splitter kept running on a batch's worker thread: its answers match single runs, a program that
// cannot serve is run once per command, and a stalled command ends its splitter without stopping the next.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <atomic>
#include <thread>

#include "Recordings.h"
#include "SplitterStandIns.h"
#include "TestEnv.h"
#include "clips/SplitterProcess.h"
#include "clips/SplitterServer.h"

namespace {
QString Splitter() { return QStringLiteral(CLARIGOS_SPLIT_EXE); }

// "-splitx from:to source -out out", cutting seconds 2 to 6 by default.
QStringList CutArguments(const QString& source, const QString& out, int from = 2, int to = 6) {
  return {QStringLiteral("-splitx"), QStringLiteral("%1:%2").arg(from).arg(to), source,
          QStringLiteral("-out"), out};
}

// Runs work on a thread of its own, as a batch's worker does, and waits for the thread's end.
template <typename Work>
void OnWorkerThread(Work work) {
  // Joining before returning means results are read only after the thread, and any splitter kept
  // with it, has ended.
  std::thread worker(work);
  worker.join();
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Limits with the stop callback, the timeout in seconds and true as the third member; with these,
// the first test sees one pid serve every command.
TSplitterLimits Kept(int timeoutSeconds = 0, std::function<bool()> stop = {}) {
  return {std::move(stop), timeoutSeconds, true};
}
}  // namespace

// Four commands go through one worker thread: a good cut, a missing source, a bare -splitx, and
// another good cut. The folder name has spaces and ñ. Good cuts must be byte-identical to a single
// run, and the failures must give the single run's codes and messages.
TEST(SplitterServer, ServedCommandsMatchSingleRunsAndTheSplitterEndsWithItsThread) {
  const QString source = MarkedRecording(10, {{3, 4}});
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("carpeta con espacios ñandú"));
  ASSERT_EQ(TestEnv::Run(Splitter(), CutArguments(source, folder + QStringLiteral("/single.m4a"))), 0);

  std::vector<TSplitterRun> runs;
  OnWorkerThread([&] {
    for (const QStringList& arguments :
         {CutArguments(source, folder + QStringLiteral("/servido 1.m4a")),
          CutArguments(folder + QStringLiteral("/no existe.m4a"), folder + QStringLiteral("/nada.m4a")),
          QStringList{QStringLiteral("-splitx"), QStringLiteral("2")},
          CutArguments(source, folder + QStringLiteral("/servido 2.m4a"))})
      runs.push_back(RunSplitter(Splitter(), arguments, Kept()));
  });
  ASSERT_EQ(runs.size(), 4u);
  const QByteArray single = Bytes(folder + QStringLiteral("/single.m4a"));
  ASSERT_FALSE(single.isEmpty());
  EXPECT_TRUE(runs[0].succeeded()) << runs[0].problem.toStdString();
  EXPECT_EQ(Bytes(folder + QStringLiteral("/servido 1.m4a")), single);
  EXPECT_EQ(Bytes(folder + QStringLiteral("/servido 2.m4a")), single);
  EXPECT_TRUE(runs[3].succeeded()) << runs[3].problem.toStdString();
  // The failures come back as a single run gives them, and the same splitter goes on serving.
  EXPECT_TRUE(runs[1].started && runs[1].normalExit);
  // The missing source exits with 1 and names the file; the incomplete arguments exit with 2 and
  // the usage text.
  EXPECT_EQ(runs[1].exitCode, 1);
  EXPECT_TRUE(runs[1].problem.contains(QStringLiteral("no existe.m4a"))) << runs[1].problem.toStdString();
  EXPECT_EQ(runs[2].exitCode, 2);
  EXPECT_TRUE(runs[2].problem.contains(QStringLiteral("uso: clarigos-split")))
      << runs[2].problem.toStdString();
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/nada.m4a")));
  // One pid across all four runs shows one process served every command, failures included.
  for (const TSplitterRun& run : runs) EXPECT_EQ(run.pid, runs[0].pid);
  // Once the worker thread has ended, that process is gone.
  EXPECT_FALSE(ProcessRuns(runs[0].pid));
}

TEST(SplitterServer, AProgramThatCannotServeIsRunOncePerCommand) {
  const QString source = MarkedRecording(10, {{3, 4}});
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("once-per-command"));
  const QString program = CountingSplitter();
  std::vector<TSplitterRun> runs;
  bool served = true;
  OnWorkerThread([&] {
    // The serving attempt itself returns no value, and the two later commands each start their own
    // process.
    served = RunOnServingSplitter(program, CutArguments(source, folder + QStringLiteral("/a.m4a")), Kept())
                 .has_value();
    for (const QString& name : {QStringLiteral("/b.m4a"), QStringLiteral("/c.m4a")})
      runs.push_back(RunSplitter(program, CutArguments(source, folder + name), Kept()));
  });
  EXPECT_FALSE(served);
  ASSERT_EQ(runs.size(), 2u);
  for (const TSplitterRun& run : runs) EXPECT_TRUE(run.succeeded()) << run.problem.toStdString();
  EXPECT_NE(runs[0].pid, runs[1].pid);
  // The calls file ends with one line per command run.
  EXPECT_EQ(Bytes(CallsFile(program)).count('\n'), 2);
  // The refused serving attempt wrote no output.
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/a.m4a")));
}

TEST(SplitterServer, AStalledCommandEndsItsSplitterAndTheNextCommandStartsAFreshOne) {
  const QString source = MarkedRecording(10, {{3, 4}});
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("stalled"));
  // Reading a pipe that nobody writes waits forever, as reading a stalled network share does.
  const QString stalled = folder + QStringLiteral("/compartida.m4a");
  // Opening a FIFO for reading blocks until a writer appears, and none ever does.
  ASSERT_EQ(::mkfifo(QFile::encodeName(stalled).constData(), 0600), 0);
  struct Case {
    const char* name;
    int timeoutSeconds;
    bool stop;
  } cases[] = {{"time limit", 1, false}, {"stop", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Atomic because the stopper thread writes it while the splitter's stop callback reads it on
    // the worker thread.
    std::atomic<bool> stop{false};
    TSplitterRun stalledRun;
    TSplitterRun nextRun;
    OnWorkerThread([&] {
      std::thread stopper([&] {
        if (!c.stop) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stop = true;
      });
      stalledRun = RunSplitter(Splitter(), CutArguments(stalled, folder + QStringLiteral("/a.m4a")),
                               Kept(c.timeoutSeconds, [&stop] { return stop.load(); }));
      // The stopper is joined before the next run; that run gets no stop callback, so the flag
      // left true cannot end it.
      stopper.join();
      nextRun = RunSplitter(Splitter(), CutArguments(source, folder + QStringLiteral("/b.m4a")), Kept());
    });
    EXPECT_EQ(stalledRun.timedOut, !c.stop);
    EXPECT_EQ(stalledRun.stopped, c.stop);
    EXPECT_FALSE(ProcessRuns(stalledRun.pid));
    EXPECT_TRUE(nextRun.succeeded()) << nextRun.problem.toStdString();
    // A new pid shows the stalled process was not reused.
    EXPECT_NE(nextRun.pid, stalledRun.pid);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/a.m4a")));
  }
}
