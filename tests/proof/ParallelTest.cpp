// Clips cut side by side: the same files as one at a time, lines in the order of the rows whatever order
// the cuts finish in, and a signal or the Cancel button stopping every splitter that runs.
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>

#include "CliGenerateFixture.h"
#include "ProofRecordings.h"
#include "RecordingInteraction.h"
#include "SplitterStandIns.h"
#include "clips/Mp4BoxSettings.h"
#include "proof/GenerarArchivos.h"
#include "support/CmdSwitch.h"
#include "support/FolderLock.h"
#include "support/Progress.h"

namespace {
// Returns empty bytes when the file cannot be opened, so the non-empty check in the first test
// fails on a missing clip instead of letting two absent files compare equal.
QByteArray Content(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden and system entries are listed too, so the lock file and any staging files are counted,
// and the lists are sorted by name so two folders can be compared whatever order their files were
// written in.
QStringList AllFiles(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Waits (with a generous bound, never a timed assertion) until the condition holds.
bool WaitFor(const std::function<bool()>& condition) {
  for (int waited = 0; waited < 120000; waited += 20) {
    if (condition()) return true;
    QThread::msleep(20);
  }
  return condition();
}

// A progress view whose cancel button the test presses when it wants.
class TCancelButton : public TSilentProgressView {
 public:
  // The callback goes into a static member so the test can press the button from outside without
  // keeping the view; the last view constructed sets it.
  explicit TCancelButton(std::function<void()> cancel) { press = std::move(cancel); }
  static inline std::function<void()> press;
};
}  // namespace

class ParallelTest : public CliGenerateTest {
 protected:
  // The 16 s recording at 10:59:44 ends at 11:00:00, so CRUZA at 10:59:55 with a 5 s margin runs
  // from 10:59:50 to 11:00:10 and crosses into the third recording; two rows share 11:00:30, and
  // kStamps expects the second of them to get the _2 suffix.
  void SetUp() override {
    CliGenerateTest::SetUp();
    Place(ToneRecording(64), At(10, 0, 0));
    Place(ToneRecording(16), At(10, 59, 44));
    Place(ToneRecording(64), At(11, 0, 0));
    WriteDalet({{QStringLiteral("10:00:10"), 10, QStringLiteral("A")},
                {QStringLiteral("10:00:20"), 20, QStringLiteral("B")},
                {QStringLiteral("10:59:55"), 10, QStringLiteral("CRUZA")},
                {QStringLiteral("11:00:30"), 12, QStringLiteral("C")},
                {QStringLiteral("11:00:30"), 8, QStringLiteral("MISMO SEGUNDO")}});
  }
  // The ini is opened write-only, which truncates it, so each call replaces the splitter path; a
  // failed ASSERT here only leaves this helper.
  void UseSplitter(const QString& program) const {
    QFile ini(QDir(home_).filePath(QStringLiteral("clarigos.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[MP4BOX]\nEXEPATH=" + program.toUtf8() + '\n');
  }
  // The manifest is written inside the output folder, so it is one of the files AllFiles compares.
  TRun GenerateInto(const QString& folder, const QString& jobs) const {
    return Generate({QStringLiteral("--out"), folder, QStringLiteral("--margin"), QStringLiteral("5"),
                     QStringLiteral("--jobs"), jobs, QStringLiteral("--manifest"),
                     QDir(folder).filePath(QStringLiteral("clarigos.json"))});
  }
  // Expected clip names in row order, one for each of the five rows written in SetUp.
  static inline const QStringList kStamps{
      QStringLiteral("20231116_100010"), QStringLiteral("20231116_100020"), QStringLiteral("20231116_105955"),
      QStringLiteral("20231116_110030"), QStringLiteral("20231116_110030_2")};
};

TEST_F(ParallelTest, TwoAtOnceGiveTheSameFilesAndLinesAsOneAtATime) {
  const QString one = TestEnv::NewTempFolder(QStringLiteral("uno"));
  const QString two = TestEnv::NewTempFolder(QStringLiteral("dos"));
  const TRun sequential = GenerateInto(one, QStringLiteral("1"));
  const TRun parallel = GenerateInto(two, QStringLiteral("2"));
  ASSERT_EQ(sequential.code, 0) << sequential.out.join(u'\n').toStdString() << sequential.err.toStdString();
  ASSERT_EQ(parallel.code, 0) << parallel.out.join(u'\n').toStdString() << parallel.err.toStdString();
  QStringList clips;
  for (const QString& stamp : kStamps) clips << Clip(one, stamp);
  EXPECT_EQ(sequential.out.mid(0, 5), clips);
  // Output lines hold full paths, so the parallel folder is replaced by the sequential one before
  // the whole output is compared.
  EXPECT_EQ(QString(parallel.out.join(u'\n')).replace(two, one), sequential.out.join(u'\n'));
  for (const QString& stamp : kStamps) {
    SCOPED_TRACE(stamp.toStdString());
    const QByteArray bytes = Content(Clip(one, stamp));
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes == Content(Clip(two, stamp))) << "byte for byte";
  }
  EXPECT_EQ(AllFiles(one), AllFiles(two));
}

TEST_F(ParallelTest, LinesKeepTheRowOrderWhenALaterClipFinishesFirst) {
  UseSplitter(SlowFirstSplitter());  // the first row's cut waits while the second one is made
  const TRun run = GenerateInto(out_, QStringLiteral("2"));
  ASSERT_EQ(run.code, 0) << run.out.join(u'\n').toStdString() << run.err.toStdString();
  QStringList clips;
  for (const QString& stamp : kStamps) clips << Clip(out_, stamp);
  EXPECT_EQ(run.out.mid(0, 5), clips);
  // The sixth line is the count summary, which follows the five clip lines.
  EXPECT_EQ(run.out.value(5), QStringLiteral("Se generaron 5 de 5 clarigos."));
  QString reason;
  const std::optional<TManifest> manifest =
      ReadManifest(QDir(out_).filePath(QStringLiteral("clarigos.json")), reason);
  ASSERT_TRUE(manifest) << reason.toStdString();
  QStringList listed;
  // The manifest must also list the clips in row order, not in the order the cuts finished.
  for (const TManifestClip& clip : manifest->clips) listed << clip.file;
  EXPECT_EQ(listed, clips);
}

TEST_F(ParallelTest, ASignalStopsEverySplitterThatRuns) {
  const TStuckSplitter splitter;
  UseSplitter(splitter.Program());
  QProcess cli;
  cli.start(QStringLiteral(CLARIGOS_CLI_EXE),
            QStringList{QStringLiteral("--home"), home_} +
                GenerateArguments({QStringLiteral("--out"), out_, QStringLiteral("--margin"),
                                   QStringLiteral("5"), QStringLiteral("--jobs"), QStringLiteral("2")}));
  ASSERT_TRUE(cli.waitForStarted());
  // waitForFinished(10) is true once the CLI has exited, which ends the wait early if it fails
  // before both splitters start.
  ASSERT_TRUE(WaitFor([&] { return splitter.Pids().size() == 2 || cli.waitForFinished(10); }));
  ASSERT_EQ(splitter.Pids().size(), 2)
      << cli.readAllStandardOutput().toStdString() << cli.readAllStandardError().toStdString();
  // Two cuts under way, each under its own temporary name with its own staging file, in the locked folder.
  EXPECT_EQ(AllFiles(out_).size(), 3u) << AllFiles(out_).join(u' ').toStdString();
  ASSERT_EQ(::kill(static_cast<pid_t>(cli.processId()), SIGTERM), 0);
  cli.waitForFinished(120000);
  EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
  // 143 is 128 plus 15, the number of SIGTERM, reported through a normal exit rather than a crash.
  EXPECT_EQ(cli.exitCode(), 143);
  const QStringList out = QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(out.value(0), QStringLiteral("Se canceló la generación de clarigos."));
  EXPECT_EQ(out.value(1), QStringLiteral("Se generaron 0 de 5 clarigos."));
  EXPECT_EQ(splitter.Pids().size(), 2) << "no cut started after the signal";
  for (const qint64 pid : splitter.Pids()) EXPECT_FALSE(ProcessRuns(pid)) << pid;
  // Only the lock file is left, so every temporary and staging file was removed.
  EXPECT_EQ(AllFiles(out_), QStringList{TFolderLock::FileName()});
}

TEST_F(ParallelTest, CancelInTheWindowStopsEverySplitterThatRuns) {
  const TStuckSplitter splitter;
  // The cached splitter settings are reset so the new command parameter is read again.
  SetCmdParameters({QStringLiteral("MP4BOXEXEPATH=") + splitter.Program()});
  ResetMp4BoxSettingsCache();
  InstallProgressViewFactory(
      [](std::function<void()> cancel) { return std::make_unique<TCancelButton>(cancel); });
  TClipBatch batch;
  batch.stationName = QStringLiteral("Norte");
  batch.recordingsRoot = root_;
  batch.margin = 5;
  batch.reportEmpty = false;
  batch.jobs = 3;
  // Four rows with three jobs: the fourth cut can start only after one of the first three ends,
  // and cancelling while three run means it never starts.
  for (const int second : {10, 20, 30, 40}) {
    TClipRow row;
    row.fecha = At(10, 0, second);
    row.durAire = 5 / kSecondsPerDay;
    row.seleccionado = true;
    batch.rows.push_back(row);
  }
  // The answer given when the code asks for an output folder.
  Recorder().folderAnswers.push_back(out_);
  Recorder().onProcessEvents = [&] {
    if (splitter.Pids().size() == 3) TCancelButton::press();
  };
  const TClipBatchResult result = GenerarArchivos(batch);
  // The hooks are cleared so later tests do not press a button that belongs to this one.
  Recorder().onProcessEvents = nullptr;
  InstallProgressViewFactory(nullptr);

  EXPECT_TRUE(result.cancelled);
  EXPECT_TRUE(result.clips.isEmpty());
  EXPECT_EQ(splitter.Pids().size(), 3);
  for (const qint64 pid : splitter.Pids()) EXPECT_FALSE(ProcessRuns(pid)) << pid;
  EXPECT_EQ(AllFiles(out_), QStringList{TFolderLock::FileName()});
  // A single message box is expected, its text starting with the cancel line and the 0 of 4 count
  // joined by CRLF.
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_TRUE(Recorder().messages[0].text.startsWith(
      QStringLiteral("Se canceló la generación de clarigos.\r\nSe generaron 0 de 4 clarigos.")));
}
