// The splitter binary on real recordings: stretch boundaries, joins, failures that leave nothing behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "AudioProbe.h"
#include "Recordings.h"
#include "TestEnv.h"

namespace {
// One AAC frame at the test rate, the cut's stated precision for decoded audio.
constexpr double kFrame = 1024.0 / kTestSampleRate;
constexpr double kToneSlack = 0.03;

QString Splitter() { return QStringLiteral(CLARIGOS_SPLIT_EXE); }

int Split(const QStringList& args, QString* err = nullptr) {
  return TestEnv::Run(Splitter(), args, nullptr, err);
}

// A tone that runs to the clip's end may sound on through the last frame, which the decoder plays whole.
void ExpectTones(const TAudioFacts& facts, const std::vector<TLoudStretch>& expected) {
  ASSERT_TRUE(facts.readable) << facts.error.toStdString();
  ASSERT_EQ(facts.loud.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(facts.loud[i].from, expected[i].from, kToneSlack) << "tone " << i;
    const bool runsToEnd = expected[i].to >= facts.seconds - 1e-6;
    EXPECT_GE(facts.loud[i].to, expected[i].to - kToneSlack) << "tone " << i;
    EXPECT_LE(facts.loud[i].to, expected[i].to + kToneSlack + (runsToEnd ? kFrame : 0.0)) << "tone " << i;
  }
}

// Only the named files are in the folder (no staging leftovers).
QStringList FilesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
}  // namespace

TEST(Splitter, CutKeepsTheAskedStretchAndItsContent) {
  const QString source = MarkedRecording(20, {{5, 6}, {9.5, 10}});
  struct Case {
    double from, to;
    std::vector<TLoudStretch> tones;
  } cases[] = {
      {4, 8, {{1, 2}}},
      {0, 3, {}},
      {5.5, 9.75, {{0, 0.5}, {4, 4.25}}},
      {17, 20, {}},
  };
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("cut"));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ":" << c.to);
    const QString out = folder + QStringLiteral("/clip.m4a");
    QString err;
    ASSERT_EQ(Split({QStringLiteral("-splitx"), QStringLiteral("%1:%2").arg(c.from).arg(c.to), source,
                     QStringLiteral("-out"), out, QStringLiteral("-tmp"), folder},
                    &err),
              0)
        << err.toStdString();
    const TAudioFacts facts = ProbeAudio(out);
    EXPECT_NEAR(facts.seconds, c.to - c.from, kFrame);
    ExpectTones(facts, c.tones);
    EXPECT_EQ(FilesIn(folder), QStringList{QStringLiteral("clip.m4a")});
  }
}

TEST(Splitter, JoinAppendsTheLastFileAfterTheFirst) {
  // 12.8 s is a whole number of frames at the test rate, as an hour is.
  const QString first = MarkedRecording(12.8, {{10, 11}});
  const QString last = MarkedRecording(12.8, {{2, 3}});
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("join"));
  const QString joined = folder + QStringLiteral("/joined.m4a");
  QString err;
  ASSERT_EQ(Split({QStringLiteral("-cat"), last, first, QStringLiteral("-out"), joined}, &err), 0)
      << err.toStdString();
  const TAudioFacts facts = ProbeAudio(joined);
  EXPECT_NEAR(facts.seconds, 25.6, kFrame);
  ExpectTones(facts, {{10, 11}, {14.8, 15.8}});

  const QString clip = folder + QStringLiteral("/clip.m4a");
  ASSERT_EQ(Split({QStringLiteral("-splitx"), QStringLiteral("12:16"), joined, QStringLiteral("-out"), clip,
                   QStringLiteral("-tmp"), folder},
                  &err),
            0)
      << err.toStdString();
  const TAudioFacts cut = ProbeAudio(clip);
  EXPECT_NEAR(cut.seconds, 4, kFrame);
  ExpectTones(cut, {{2.8, 3.8}});
}

TEST(Splitter, FailuresExitNonZeroAndLeaveNoOutput) {
  const QString source = MarkedRecording(6.4, {});
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("fail"));
  const QString damaged = folder + QStringLiteral("/damaged.m4a");
  {
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QFile original(source);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    file.write(original.read(original.size() / 2));  // cut short: the index is missing
  }
  const QString out = folder + QStringLiteral("/out.m4a");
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString err;
    EXPECT_EQ(Split(c.args, &err), c.exitCode);
    EXPECT_TRUE(err.startsWith(QStringLiteral("clarigos-split: "))) << err.toStdString();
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
    old.write("earlier clip");
  }
  EXPECT_EQ(Split({QStringLiteral("-splitx"), QStringLiteral("2:30"), source, QStringLiteral("-out"), out}),
            1);
  EXPECT_EQ(QFileInfo(out).size(), qint64(12));
  EXPECT_EQ(Split({QStringLiteral("-splitx"), QStringLiteral("0:3"), source, QStringLiteral("-out"), out}),
            0);
  ExpectTones(ProbeAudio(out), {{1, 2}});
}
