// clarigos-cli generate interrupted for real: signals sent to the running program while its splitter
// works, a run killed outright and the batch after it, and two batches at once (same folder, and two
// folders sharing the temporary folder). The splitter is the real one; at one chosen call it hangs after
// doing its work, so each interruption lands while a cut or a join is under way.
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <functional>

#include "CliGenerateFixture.h"
#include "Recordings.h"
#include "SplitterStandIns.h"
#include "support/FolderLock.h"

namespace {
// Every file below a folder, hidden ones included, as paths relative to it.
QStringList FilesBelow(const QString& folder) {
  QStringList files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

// A folder's files as one line, for readable comparisons.
std::string Listing(const QStringList& files) { return files.join(u' ').toStdString(); }

// Waits (with a generous bound, never a timed assertion) until the condition holds or the process ends.
bool WaitFor(const std::function<bool()>& condition, const QProcess& process) {
  for (int waited = 0; waited < 300000; waited += 20) {
    if (condition()) return true;
    if (process.state() == QProcess::NotRunning) return condition();
    QThread::msleep(20);
  }
  return false;
}

// The splitters this process started that serve one command after another.
QList<qint64> ServingSplitters(qint64 parent) {
  QList<qint64> pids;
  for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(name));
    QFile status(QStringLiteral("/proc/%1/status").arg(name));
    if (!cmdline.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly)) continue;
    const QList<QByteArray> words = cmdline.readAll().split('\0');
    if (words.value(1) != "-serve" || !words.value(0).endsWith("clarigos-split")) continue;
    if (status.readAll().contains("\nPPid:\t" + QByteArray::number(parent) + '\n')) pids << name.toLongLong();
  }
  return pids;
}

bool WaitUntilEnded(qint64 pid) {
  for (int waited = 0; waited < 60000 && ProcessRuns(pid); waited += 20) QThread::msleep(20);
  return !ProcessRuns(pid);
}

struct TCliOutcome {
  int code = -1;
  bool normalExit = false;
  QStringList out;
};

// The file name of the manifest a run named last ("Manifiesto: FILE"): a stopped batch records the clips
// it made too.
QString ManifestName(const TCliOutcome& outcome) {
  const QString last = outcome.out.value(outcome.out.size() - 1);
  return last.startsWith(QStringLiteral("Manifiesto: ")) ? QFileInfo(last.mid(12)).fileName() : QString();
}
}  // namespace

class InterruptTest : public CliGenerateTest {
 protected:
  void SetUp() override {
    CliGenerateTest::SetUp();
    temp_ = TestEnv::NewTempFolder(QStringLiteral("tmp"));
    // 10:30:00 inside the hour (cut: call 1), 10:59:55 across it (each hour's stretch: calls 2 and 3, their
    // join: call 4, the clip cut out of it: call 5), 11:00:20 inside the next hour (cut: call 6); five
    // seconds of margin, so every clip lasts 20 s.
    Place(MarkedRecording(3600, {{3595, 3600}}), At(10, 0, 0));
    Place(MarkedRecording(64, {{0, 5}, {20, 30}}), At(11, 0, 0));
    WriteDalet({{QStringLiteral("10:30:00"), 10, QStringLiteral("DENTRO")},
                {QStringLiteral("10:59:55"), 10, QStringLiteral("CRUZA")},
                {QStringLiteral("11:00:20"), 10, QStringLiteral("SIGUIENTE")}});
  }

  void UseSplitter(const QString& program) const {
    QFile ini(QDir(home_).filePath(QStringLiteral("clarigos.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    if (!program.isEmpty()) ini.write("[MP4BOX]\nEXEPATH=" + program.toUtf8() + '\n');
  }

  // Starts "generate" into folder with the fixture's private temporary folder, one cut at a time (the
  // stand-in hangs at a chosen call, so the calls must come in the rows' order) and without the clips'
  // verification (the marker recordings are silent around their tones).
  void Start(QProcess& process, const QString& folder, const QString& jobs = QStringLiteral("1")) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp_);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CLARIGOS_CLI_EXE),
                  QStringList{QStringLiteral("--home"), home_} +
                      GenerateArguments({QStringLiteral("--out"), folder, QStringLiteral("--margin"),
                                         QStringLiteral("5"), QStringLiteral("--jobs"), jobs,
                                         QStringLiteral("--no-verify")}));
    ASSERT_TRUE(process.waitForStarted());
  }

  static TCliOutcome Finish(QProcess& process) {
    process.waitForFinished(300000);
    return {process.exitCode(), process.exitStatus() == QProcess::NormalExit,
            QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)};
  }

  TCliOutcome RunToEnd(const QString& folder) const {
    QProcess process;
    Start(process, folder);
    return Finish(process);
  }

  QString Named(const QString& stamp) const { return kStation + u'_' + stamp + QStringLiteral(".m4a"); }

  QString temp_;
};

TEST_F(InterruptTest, ASignalStopsTheSplitterRemovesWhatWasHalfWrittenAndCountsTheClips) {
  struct Case {
    int signal;
    int exitCode;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 143}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    const QString folder = TestEnv::NewTempFolder(QStringLiteral("clarigos"));
    const THangingSplitter splitter(5);  // the cut of the clip that crosses the hour
    UseSplitter(splitter.Program());
    QProcess cli;
    Start(cli, folder);
    ASSERT_TRUE(WaitFor([&] { return splitter.HungPid() != 0; }, cli));
    // Under way: the first clip, the cut under its temporary name with the splitter's staging file, and
    // the two hours' stretches and their join in the temporary folder.
    EXPECT_EQ(FilesBelow(folder).size(), 4u) << FilesBelow(folder).join(u' ').toStdString();
    EXPECT_EQ(FilesBelow(temp_).size(), 3u) << FilesBelow(temp_).join(u' ').toStdString();

    ASSERT_EQ(::kill(static_cast<pid_t>(cli.processId()), c.signal), 0);
    const TCliOutcome outcome = Finish(cli);
    EXPECT_TRUE(outcome.normalExit);
    EXPECT_EQ(outcome.code, c.exitCode);
    const QString manifest = ManifestName(outcome);
    ASSERT_FALSE(manifest.isEmpty()) << outcome.out.join(u'\n').toStdString();
    EXPECT_EQ(outcome.out, (QStringList{QDir(folder).filePath(Named(QStringLiteral("20231116_103000"))),
                                        QStringLiteral("Se canceló la generación de clarigos."),
                                        QStringLiteral("Se generaron 1 de 3 clarigos."),
                                        QStringLiteral("Los archivos fueron generados en la carpeta:"),
                                        folder + QDir::separator(),
                                        QStringLiteral("Manifiesto: ") + QDir(folder).filePath(manifest)}));
    EXPECT_EQ(Listing(FilesBelow(folder)),
              Listing({TFolderLock::FileName(), Named(QStringLiteral("20231116_103000")), manifest}));
    EXPECT_EQ(Listing(FilesBelow(temp_)), "");
    EXPECT_FALSE(ProcessRuns(splitter.HungPid()));
  }
}

TEST_F(InterruptTest, ASignalEndsTheSplittersThatServeABatchAndLeavesOnlyWholeClips) {
  // Many short items, so that the signal lands while the real splitters, one per worker, are cutting.
  std::vector<TDaletItem> items;
  for (int second = 60; second < 3500; second += 20)
    items.push_back({FormatDateTime(QStringLiteral("hh:nn:ss"), At(10, 0, 0).AddSeconds(second)), 5,
                     QStringLiteral("S%1").arg(second)});
  WriteDalet(items);
  for (const int signal : {SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    const QString folder = TestEnv::NewTempFolder(QStringLiteral("clarigos"));
    UseSplitter(QString());  // the real splitter beside the program
    QProcess cli;
    Start(cli, folder, QStringLiteral("2"));
    QList<qint64> serving;
    ASSERT_TRUE(WaitFor(
        [&] {
          serving = ServingSplitters(cli.processId());
          return serving.size() == 2 && FilesBelow(folder).filter(QStringLiteral("_101")).size() > 0;
        },
        cli));
    ASSERT_EQ(::kill(static_cast<pid_t>(cli.processId()), signal), 0);
    const TCliOutcome outcome = Finish(cli);
    if (signal == SIGINT) {
      EXPECT_EQ(outcome.code, 130);
    }
    for (const qint64 pid : serving)
      EXPECT_TRUE(WaitUntilEnded(pid)) << "a serving splitter outlived the batch";
    if (signal == SIGKILL) RunToEnd(folder);  // the next batch sweeps what the killed one left
    const QStringList left = FilesBelow(folder);
    EXPECT_EQ(left.filter(QStringLiteral(".partial")), QStringList());
    EXPECT_EQ(left.filter(QStringLiteral(".tmp.")), QStringList());
    EXPECT_EQ(Listing(FilesBelow(temp_)), "");
    for (const QString& name : left.filter(QStringLiteral(".m4a")))
      EXPECT_NEAR(ProbeAudio(QDir(folder).filePath(name)).seconds, 15, 0.2) << name.toStdString();
  }
}

TEST_F(InterruptTest, AKilledRunLeavesNoSplitterAndTheNextBatchCleansWhatItLeft) {
  const THangingSplitter splitter(5);
  UseSplitter(splitter.Program());
  QProcess cli;
  Start(cli, out_);
  ASSERT_TRUE(WaitFor([&] { return splitter.HungPid() != 0; }, cli));
  ASSERT_EQ(::kill(static_cast<pid_t>(cli.processId()), SIGKILL), 0);
  Finish(cli);
  EXPECT_TRUE(WaitUntilEnded(splitter.HungPid())) << "the splitter dies with the batch";
  const QStringList left = FilesBelow(out_) + FilesBelow(temp_);
  EXPECT_EQ(left.size(), 7u) << left.join(u' ').toStdString();

  UseSplitter(QString());  // the real splitter beside the program
  const TCliOutcome next = RunToEnd(out_);
  EXPECT_EQ(next.code, 0) << next.out.join(u'\n').toStdString();
  EXPECT_EQ(Listing(FilesBelow(out_)),
            Listing({TFolderLock::FileName(), Named(QStringLiteral("20231116_103000")),
                     Named(QStringLiteral("20231116_105955")), Named(QStringLiteral("20231116_110020")),
                     ManifestName(next)}));
  EXPECT_EQ(Listing(FilesBelow(temp_)), "");
  for (const QString& name : FilesBelow(out_).filter(QStringLiteral(".m4a")))
    EXPECT_NEAR(ProbeAudio(QDir(out_).filePath(name)).seconds, 20, 0.2) << name.toStdString();
}

TEST_F(InterruptTest, TwoBatchesAtOnceNeverTouchEachOthersFiles) {
  const THangingSplitter splitter(2);  // the cut of the first hour's stretch of the clip that crosses it
  UseSplitter(splitter.Program());
  QProcess first;
  Start(first, out_);
  ASSERT_TRUE(WaitFor([&] { return splitter.HungPid() != 0; }, first));
  const QStringList firstFiles = FilesBelow(out_);
  QStringList joined = FilesBelow(temp_).filter(QStringLiteral("_tmp."));
  ASSERT_EQ(FilesBelow(temp_).size(), 2u) << "the stretch and the splitter's staging file";
  ASSERT_EQ(joined.size(), 2u);
  joined.removeIf([](const QString& name) { return name.endsWith(QStringLiteral(".partial")); });
  ASSERT_EQ(joined.size(), 1u);
  const QFileInfo joinedBefore(QDir(temp_).filePath(joined[0]));

  // Into the same folder: it waits, then stops having touched nothing.
  const TCliOutcome same = RunToEnd(out_);
  EXPECT_EQ(same.code, 1);
  EXPECT_EQ(
      same.out,
      QStringList{QStringLiteral("Error: Ocurrieron los siguientes errores:")} +
          QStringList{QStringLiteral("- Otra generación de clarigos está escribiendo en la carpeta: \"") +
                      out_ + QDir::separator() + QStringLiteral("\".")});
  EXPECT_EQ(Listing(FilesBelow(out_)), Listing(firstFiles));

  // Into another folder, sharing the temporary folder: the same clip names, but its own stretches.
  const QString other = TestEnv::NewTempFolder(QStringLiteral("otros"));
  const TCliOutcome elsewhere = RunToEnd(other);
  EXPECT_EQ(elsewhere.code, 0) << elsewhere.out.join(u'\n').toStdString();
  EXPECT_EQ(FilesBelow(other).size(), 5u) << "the lock, three clips and the manifest";
  for (const QString& name : FilesBelow(other).filter(QStringLiteral(".m4a"))) {
    const TAudioFacts facts = ProbeAudio(QDir(other).filePath(name));
    EXPECT_NEAR(facts.seconds, 20, 0.2) << name.toStdString();
  }
  const QFileInfo joinedAfter(QDir(temp_).filePath(joined[0]));
  EXPECT_TRUE(joinedAfter.exists());
  EXPECT_EQ(joinedAfter.size(), joinedBefore.size());
  EXPECT_EQ(joinedAfter.lastModified(), joinedBefore.lastModified());

  ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
  const TCliOutcome stopped = Finish(first);
  EXPECT_EQ(stopped.code, 143);
  EXPECT_EQ(
      Listing(FilesBelow(out_)),
      Listing({TFolderLock::FileName(), Named(QStringLiteral("20231116_103000")), ManifestName(stopped)}));
  EXPECT_EQ(Listing(FilesBelow(temp_)), "");
}
