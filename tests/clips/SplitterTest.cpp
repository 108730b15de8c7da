// The splitter binary on real recordings: stretch boundaries, joins, failures that leave nothing behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "AudioProbe.h"
#include "HourTone.h"
#include "Recordings.h"
#include "TestEnv.h"

namespace {
// One AAC frame at the test rate, the cut's stated precision for decoded audio.
constexpr double kFrame = 1024.0 / kTestSampleRate;
// Seconds by which a found tone edge may miss its expected edge; 30 ms is three of the probe's 10
// ms loudness windows.
constexpr double kToneSlack = 0.03;

// Path of the splitter binary, fixed at build time through the CLARIGOS_SPLIT_EXE macro.
QString Splitter() { return QStringLiteral(CLARIGOS_SPLIT_EXE); }

// Gives the exit code as TestEnv::Run reports it, with the run's standard error put in err when
// one is given.
int Split(const QStringList& args, QString* err = nullptr) {
  return TestEnv::Run(Splitter(), args, nullptr, err);
}

// A tone that runs to the clip's end may sound on through the last frame, which the decoder plays whole.
void ExpectTones(const TAudioFacts& facts, const std::vector<TLoudStretch>& expected) {
  ASSERT_TRUE(facts.readable) << facts.error.toStdString();
  // ASSERT returns from the helper on a count mismatch, so the loop below never indexes past the
  // found tones.
  ASSERT_EQ(facts.loud.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(facts.loud[i].from, expected[i].from, kToneSlack) << "tone " << i;
    // An expected end at or past the clip's stated length marks a tone cut off by the clip's end;
    // 1e-6 absorbs rounding.
    const bool runsToEnd = expected[i].to >= facts.seconds - 1e-6;
    EXPECT_GE(facts.loud[i].to, expected[i].to - kToneSlack) << "tone " << i;
    // Only such tones get one more frame of slack; a tone expected to end at 4.25 s in a 4.25 s
    // clip may be found ending as late as 4.28 s plus kFrame.
    EXPECT_LE(facts.loud[i].to, expected[i].to + kToneSlack + (runsToEnd ? kFrame : 0.0)) << "tone " << i;
  }
}

// An unreadable or missing file gives an empty array, so it compares unequal to any non-empty
// earlier contents.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the splitter in a working folder (for relative paths).
int SplitIn(const QString& folder, const QStringList& args, QString& err) {
  // QProcess is used directly rather than TestEnv::Run because relative paths need the working
  // folder set.
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(Splitter(), args);
  // A run that does not finish in two minutes gives -1, and err is left as it was.
  if (!process.waitForFinished(120000)) return -1;
  err = QString::fromUtf8(process.readAllStandardError());
  // A run that crashed or was killed by a signal also gives -1, which equals none of the expected
  // codes 0, 1 or 2.
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Only the named files are in the folder (no staging leftovers).
QStringList FilesIn(const QString& folder) {
  // Hidden is included so dot-named staging files such as ".clip.m4a.<pid>.partial" are listed;
  // sorting by name lets whole lists be compared with ==.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
}  // namespace

TEST(Splitter, CutKeepsTheAskedStretchAndItsContent) {
  // A 20 s source, tones at 5–6 s and 9.5–10 s.
  const QString source = MarkedRecording(20, {{5, 6}, {9.5, 10}});
  // Tones are expected relative to the clip's start: the cut 4:8 moves 5–6 to 1–2, and 5.5:9.75
  // starts inside the first tone (0–0.5) and ends inside the second, which then runs 4–4.25 to the
  // clip's end and gets the extra frame of slack.
  struct Case {
    double from, to;
    std::vector<TLoudStretch> tones;
  } cases[] = {
      {4, 8, {{1, 2}}},
      {0, 3, {}},
      {5.5, 9.75, {{0, 0.5}, {4, 4.25}}},
      {17, 20, {}},
  };
  // One folder for all cases; -tmp puts staging files here too, so any leftover shows in FilesIn.
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("cut"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ":" << c.to);
    // Every case writes the same output, so each later run replaces the earlier clip.
    const QString out = folder + QStringLiteral("/clip.m4a");
    QString err;
    ASSERT_EQ(Split({QStringLiteral("-splitx"), QStringLiteral("%1:%2").arg(c.from).arg(c.to), source,
                     QStringLiteral("-out"), out, QStringLiteral("-tmp"), folder},
                    &err),
              0)
        << err.toStdString();
    const TAudioFacts facts = ProbeAudio(out);
    // The clip's stated length must be within one frame of the asked stretch.
    EXPECT_NEAR(facts.seconds, c.to - c.from, kFrame);
    ExpectTones(facts, c.tones);
    // After a success only the clip is left: no staging file.
    EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("clip.m4a")});
  }
}

TEST(Splitter, JoinAppendsTheLastFileAfterTheFirst) {
  // 12.8 s is a whole number of frames at the test rate, as an hour is.
  const QString first = MarkedRecording(12.8, {{10, 11}});
  // The first recording's tone is at 10–11 s, the last's at 2–3 s.
  const QString last = MarkedRecording(12.8, {{2, 3}});
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("join"));
  const QString joined = folder + QStringLiteral("/joined.m4a");
  QString err;
  // -cat lists the later recording first: the result plays `first` then `last`, so first's tone
  // stays at 10–11 and last's moves by 12.8 s to 14.8–15.8.
  ASSERT_EQ(Split({QStringLiteral("-cat"), last, first, QStringLiteral("-out"), joined}, &err), 0)
      << err.toStdString();
  const TAudioFacts facts = ProbeAudio(joined);
  // 25.6 s is the two 12.8 s recordings together.
  EXPECT_NEAR(facts.seconds, 25.6, kFrame);
  ExpectTones(facts, {{10, 11}, {14.8, 15.8}});

  const QString clip = folder + QStringLiteral("/clip.m4a");
  // The stretch 12:16 crosses the join at 12.8 s, so last's tone at 14.8 s in the joined file
  // lands at 2.8 s in the clip.
  ASSERT_EQ(Split({QStringLiteral("-splitx"), QStringLiteral("12:16"), joined, QStringLiteral("-out"), clip,
                   QStringLiteral("-tmp"), folder},
                  &err),
            0)
      << err.toStdString();
  const TAudioFacts cut = ProbeAudio(clip);
  EXPECT_NEAR(cut.seconds, 4, kFrame);
  ExpectTones(cut, {{2.8, 3.8}});
}

TEST(Splitter, AdtsStreamsNamedAacAreJoinedAndCutExactly) {
  // Raw ADTS streams as a logger writes them under an .aac name: 12.8 s each, a tone in each.
  const auto adts = [](const QString& name, const QString& tone) {
    // Each stream is 13 s of 1 kHz tone at 8 kHz, sounding only while the between() expression
    // holds, trimmed to 102400 samples (12.8 s) and encoded as mono 24 kbit/s AAC in ADTS.
    return TestEnv::CachedAudio(
        name, QStringLiteral("aevalsrc=exprs='0.5*sin(2*PI*1000*t)*(%1)':s=8000:d=13").arg(tone),
        {"-af", "atrim=end_sample=102400", "-ac", "1", "-c:a", "aac", "-b:a", "24k", "-f", "adts"});
  };
  const QString first = adts(QStringLiteral("adts-first.aac"), QStringLiteral("between(t,10,11)"));
  const QString last = adts(QStringLiteral("adts-last.aac"), QStringLiteral("between(t,2,3)"));
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("adts"));
  const QString joined = folder + QStringLiteral("/joined.m4a");
  QString err;
  ASSERT_EQ(Split({QStringLiteral("-cat"), last, first, QStringLiteral("-out"), joined}, &err), 0)
      << err.toStdString();
  // The decoded sample count of the join must be within 16 samples of 204800, so no frame is lost
  // or doubled at the join.
  EXPECT_NEAR(double(DecodeWithEngine(joined).Frames()), 2 * 102400, 16);
  ExpectTones(ProbeAudio(joined), {{10, 11}, {14.8, 15.8}});
  // From the first second: the stream's first frame is kept.
  const QString clip = folder + QStringLiteral("/clip.m4a");
  ASSERT_EQ(
      Split({QStringLiteral("-splitx"), QStringLiteral("0:12"), last, QStringLiteral("-out"), clip}, &err), 0)
      << err.toStdString();
  // 12 s at 8000 Hz is 96000 samples, allowed to miss by 2.
  EXPECT_NEAR(double(DecodeWithEngine(clip).Frames()), 12 * 8000, 2);
  ExpectTones(ProbeAudio(clip), {{2, 3}});
}

TEST(Splitter, CutLengthIsExactToTheSample) {
  // 1.0625 s at 16 kHz is 17000 samples but not a whole number of milliseconds.
  const QString source = ToneSplitAtHour({16000, 1, false}).first;
  const QString out = TestEnv::NewTempFolder(QStringLiteral("exact")) + QStringLiteral("/clip.m4a");
  QString err;
  ASSERT_EQ(
      Split({QStringLiteral("-splitx"), QStringLiteral("2:3.0625"), source, QStringLiteral("-out"), out},
            &err),
      0)
      << err.toStdString();
  const TDecoded decoded = DecodeWithEngine(out);
  // The decode error is checked first, so a failed decode reports its message rather than a count
  // of zero.
  ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
  // No tolerance here, unlike the frame slack of the other tests.
  EXPECT_EQ(decoded.Frames(), 17000);
}

TEST(Splitter, FailuresExitNonZeroAndLeaveNoOutput) {
  const QString source = MarkedRecording(6.4, {});
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("fail"));
  const QString damaged = folder + QStringLiteral("/damaged.m4a");
  {
    // The block closes both files before the splitter reads the damaged copy.
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    file.write(original.read(original.size() / 2));  // cut short: the index is missing
  }
  // No case may create this file; the folder must keep holding only the damaged copy.
  const QString out = folder + QStringLiteral("/out.m4a");
  // In these cases 1 goes with arguments that parse but whose work cannot be done, and 2 with
  // errors in the arguments themselves.
  struct Case {
    const char* what;
    QStringList args;
    int exitCode;
  } cases[] = {
      {"end past the file", {"-splitx", "2:30", source, "-out", out}, 1},
      {"start past the file", {"-splitx", "10:12", source, "-out", out}, 1},
      {"missing source", {"-splitx", "1:2", folder + "/none.m4a", "-out", out}, 1},
      {"damaged source", {"-splitx", "1:2", damaged, "-out", out}, 1},
      {"join with a missing file", {"-cat", folder + "/none.m4a", source, "-out", out}, 1},
      {"missing output folder", {"-splitx", "1:2", source, "-out", folder + "/no/out.m4a"}, 1},
      {"stretch backwards", {"-splitx", "3:2", source, "-out", out}, 2},
      {"no operation", {source, "-out", out}, 2},
      {"no output", {"-splitx", "1:2", source}, 2},
      {"unknown option", {"-splitx", "1:2", source, "-out", out, "-fps", "3"}, 2},
      {"repeated join", {"-cat", source, "-cat", source, source, "-out", out}, 2},
      {"repeated cut", {"-splitx", "1:2", "-splitx", "2:3", source, "-out", out}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString err;
    EXPECT_EQ(Split(c.args, &err), c.exitCode);
    // Every failure's message starts with the program's name prefix.
    EXPECT_TRUE(err.startsWith(QStringLiteral("clarigos-split: "))) << err.toStdString();
    // Neither output nor staging file is left, whichever step failed.
    EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("damaged.m4a")});
  }
}

TEST(Splitter, FailedCutKeepsAnEarlierFileAndSuccessReplacesIt) {
  const QString source = MarkedRecording(6.4, {{1, 2}});
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("replace"));
  const QString out = folder + QStringLiteral("/clip.m4a");
  {
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // A 12-byte placeholder standing for an earlier clip.
    old.write("earlier clip");
  }
  // 2:30 ends past the 6.4 s source, so the cut fails with 1.
  EXPECT_EQ(Split({QStringLiteral("-splitx"), QStringLiteral("2:30"), source, QStringLiteral("-out"), out}),
            1);
  // Still 12 bytes: the failed run neither truncated nor replaced the earlier file.
  EXPECT_EQ(QFileInfo(out).size(), qint64(12));
  // A valid cut then replaces it; finding the 1–2 s tone shows the file now holds audio.
  EXPECT_EQ(Split({QStringLiteral("-splitx"), QStringLiteral("0:3"), source, QStringLiteral("-out"), out}),
            0);
  ExpectTones(ProbeAudio(out), {{1, 2}});
}

TEST(Splitter, OutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("same"));
  // Two distinct recordings, told apart by their tones, under fixed names in the folder.
  const QString in = PlaceRecording(MarkedRecording(6.4, {{1, 2}}), folder, QStringLiteral("in.m4a"));
  const QString other = PlaceRecording(MarkedRecording(6.4, {{3, 4}}), folder, QStringLiteral("other.m4a"));
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
  ASSERT_TRUE(QFile::link(in, folder + QStringLiteral("/link.m4a")));
  // QFile::link makes a symbolic link, so the hard link, a second name for the same file, comes
  // from POSIX ::link.
  ASSERT_EQ(::link(QFile::encodeName(in).constData(), QFile::encodeName(folder + "/hard.m4a").constData()),
            0);
  // Contents and listing are taken before any case, to show afterwards that nothing was written.
  const QByteArray inBytes = Bytes(in);
  const QByteArray otherBytes = Bytes(other);
  const QStringList before = FilesIn(folder);
  // Each case names an input as the output by another path: literally, through "..", relative to
  // the working folder, through a symbolic link either way, through a hard link, or as either
  // input of a join.
  struct Case {
    const char* what;
    QStringList args;  // run in `folder`
  } cases[] = {
      {"cut onto its source", {"-splitx", "1:2", in, "-out", in}},
      {"cut onto its source through ..", {"-splitx", "1:2", in, "-out", folder + "/sub/../in.m4a"}},
      {"relative source", {"-splitx", "1:2", "in.m4a", "-out", in}},
      {"relative output", {"-splitx", "1:2", in, "-out", "./in.m4a"}},
      {"output is a link to the source", {"-splitx", "1:2", in, "-out", folder + "/link.m4a"}},
      {"source is a link to the output", {"-splitx", "1:2", folder + "/link.m4a", "-out", in}},
      {"output is a hard link of the source", {"-splitx", "1:2", in, "-out", folder + "/hard.m4a"}},
      {"join onto the first", {"-cat", other, in, "-out", in}},
      {"join onto the last", {"-cat", other, in, "-out", other}},
      {"join onto the last through ..", {"-cat", other, in, "-out", folder + "/sub/../other.m4a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString err;
    // All are refused with 2.
    EXPECT_EQ(SplitIn(folder, c.args, err), 2);
    // The test expects the refusal to carry this message.
    EXPECT_TRUE(err.contains(QStringLiteral("es el mismo archivo que la entrada"))) << err.toStdString();
    EXPECT_EQ(Bytes(in), inBytes);
    EXPECT_EQ(Bytes(other), otherBytes);
    // No new file, not even a staging one, appears in the folder.
    EXPECT_EQ(FilesIn(folder), before);
  }
}

TEST(Splitter, JoinRefusesRecordingsOfDifferentFormats) {
  // Makes a 2 s 440 Hz sine at the given rate with the given encoder options, cached under the
  // name.
  auto recording = [](const QString& name, const QString& rate, const QStringList& options) {
    return TestEnv::CachedAudio(
        name, QStringLiteral("sine=frequency=440:sample_rate=") + rate + ":duration=2", options);
  };
  // The reference is 16 kHz mono AAC; each case differs from it in one property only.
  const QString first = recording(QStringLiteral("format-aac-16k-mono.m4a"), QStringLiteral("16000"),
                                  {"-ac", "1", "-c:a", "aac", "-b:a", "32k"});
  struct Case {
    const char* what;
    QString last;
  } cases[] = {
      {"other rate", recording(QStringLiteral("format-aac-44k-mono.m4a"), QStringLiteral("44100"),
                               {"-ac", "1", "-c:a", "aac", "-b:a", "32k"})},
      {"other channels", recording(QStringLiteral("format-aac-16k-stereo.m4a"), QStringLiteral("16000"),
                                   {"-ac", "2", "-c:a", "aac", "-b:a", "64k"})},
      {"other codec", recording(QStringLiteral("format-alac-16k-mono.m4a"), QStringLiteral("16000"),
                                {"-ac", "1", "-c:a", "alac"})},
      {"other profile", recording(QStringLiteral("format-aacmain-16k-mono.m4a"), QStringLiteral("16000"),
                                  {"-ac", "1", "-c:a", "aac", "-profile:a", "aac_main", "-b:a", "32k"})},
  };
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("formats"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString err;
    // Joining a different format fails with 1 rather than 2, as a failure of the work.
    EXPECT_EQ(Split({"-cat", c.last, first, "-out", folder + "/joined.m4a"}, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("no se pueden unir grabaciones de distinto formato")))
        << err.toStdString();
    // The folder serves only this test, so it must stay empty after every refusal.
    EXPECT_TRUE(FilesIn(folder).isEmpty());
  }
}

TEST(Splitter, RecordingsThatCannotBeEncodedAgainAreJoinedByCopy) {
  // Same name and settings as the ALAC case of the format test, so the cached file can be reused.
  const QString alac = TestEnv::CachedAudio(QStringLiteral("format-alac-16k-mono.m4a"),
                                            QStringLiteral("sine=frequency=440:sample_rate=16000:duration=2"),
                                            {"-ac", "1", "-c:a", "alac"});
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("copyjoin"));
  const QString joined = folder + QStringLiteral("/joined.m4a");
  QString err;
  ASSERT_EQ(Split({"-cat", alac, alac, "-out", joined}, &err), 0) << err.toStdString();
  // The join by copy succeeds but its warning must contain "aviso".
  EXPECT_TRUE(err.contains(QStringLiteral("aviso"))) << err.toStdString();
  // Looser than one frame: the copied join is only checked to be about twice 2 s.
  EXPECT_NEAR(ProbeAudio(joined).seconds, 4, 0.3);
}

TEST(Splitter, InterruptedRunRemovesItsScratchFileAndEndsByTheSignal) {
  // An hour is long enough to catch the run while it writes.
  const QString hour = MarkedRecording(3600, {});
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("interrupted"));
  const QString out = folder + QStringLiteral("/out.m4a");
  // Each case names the signal sent to a run caught while it writes.
  struct Case {
    const char* what;
    int signalNumber;
    QStringList args;
  } cases[] = {
      {"join, SIGTERM", SIGTERM, {"-cat", hour, hour, "-out", out}},
      {"join, SIGINT", SIGINT, {"-cat", hour, hour, "-out", out}},
      {"cut, SIGHUP", SIGHUP, {"-splitx", "0:3600", hour, "-out", out}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool caught = false;
    // Up to five attempts, since a run may end before the poll sees its staging file.
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      QProcess process;
      process.start(Splitter(), c.args);
      ASSERT_TRUE(process.waitForStarted());
      // The id is needed both for the staging file's name and to signal the process.
      const auto pid = pid_t(process.processId());
      ASSERT_GT(pid, 0);
      // The staging file sits beside the output, named ".out.m4a.<pid>.partial".
      const QString scratch = folder + QStringLiteral("/.out.m4a.%1.partial").arg(pid);
      QElapsedTimer waited;
      waited.start();
      // Polls every 200 µs for up to a minute, stopping early if the run ends.
      while (!QFileInfo::exists(scratch) && process.state() == QProcess::Running && waited.elapsed() < 60000)
        QThread::usleep(200);
      // Held still, the run is known to be writing when the signal comes.
      ::kill(pid, SIGSTOP);
      // Checked again after the stop: the file may have appeared and the run ended in between.
      caught = QFileInfo::exists(scratch) && process.state() == QProcess::Running;
      // A signal sent to a stopped process stays pending until it is continued.
      if (caught) ::kill(pid, c.signalNumber);
      ::kill(pid, SIGCONT);
      ASSERT_TRUE(process.waitForFinished(60000));
      if (caught) {
        // Ending by the signal, not by an exit code, shows as CrashExit.
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        // Neither the staging file nor an output may remain.
        EXPECT_TRUE(FilesIn(folder).isEmpty()) << FilesIn(folder).join(u' ').toStdString();
      }
      // An uncaught run may have finished and written the output; removing it lets the next
      // attempt start from an empty folder.
      QFile::remove(out);
    }
    // Fails only when all five runs ended before they could be caught.
    EXPECT_TRUE(caught) << "the run always ended before it could be interrupted";
  }
}
