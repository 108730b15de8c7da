// Clips across the hour sound like the air: two recordings of one continuous tone, split at the hour,
// joined and cut by the real splitter, then decoded both by the ffmpeg command line and by the
// program's own audio engine.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "ClipsFixture.h"
#include "HourTone.h"
#include "TestEnv.h"
#include "clips/ClarigosUtils.h"

namespace {
constexpr int kFrameSamples = 1024;
constexpr double kMarkerTolerance = 0.005;

int Split(const QStringList& args, QString* err) {
  return TestEnv::Run(QStringLiteral(CLARIGOS_SPLIT_EXE), args, nullptr, err);
}

// The recording's played length in seconds, as the engine reads it.
double PlayedSeconds(const QString& path) {
  const TDecoded decoded = DecodeWithEngine(path);
  return decoded.rate ? double(decoded.Frames()) / decoded.rate : 0.0;
}

// Every 10 ms window of every channel, over the first `frames`, is within 20 dB of the tone.
void ExpectNoDip(const TDecoded& decoded, int64_t frames, const char* decoder) {
  const double toneRms = kToneAmplitude / std::sqrt(2.0);
  const int window = decoded.rate / 100;
  int quiet = 0;
  for (int c = 0; c < decoded.channels; ++c)
    for (int64_t start = 0; start + window <= frames; start += window) {
      double sum = 0;
      for (int64_t i = start; i < start + window; ++i) sum += double(decoded.At(i, c)) * decoded.At(i, c);
      if (std::sqrt(sum / window) < toneRms / 10) {
        if (++quiet <= 3)
          ADD_FAILURE() << decoder << ": channel " << c << " is quiet at " << double(start) / decoded.rate
                        << " s";
      }
    }
  EXPECT_EQ(quiet, 0) << decoder;
}

// Where the marker burst starts: the first sample louder than the tone can be.
double MarkerSeconds(const TDecoded& decoded) {
  const double threshold = (kToneAmplitude + kMarkerAmplitude) / 2;
  for (int64_t i = 0; i < decoded.Frames(); ++i)
    if (std::abs(decoded.At(i, 0)) > threshold) return double(i) / decoded.rate;
  return -1;
}

struct TSeamCase {
  const char* what;
  THourTone tone;
  int clipFrom;  // whole seconds from the first recording's start, as the program asks
  int clipTo;
};

void PrintTo(const TSeamCase& c, std::ostream* os) { *os << c.what; }

class JoinSeam : public testing::TestWithParam<TSeamCase> {};

TEST_P(JoinSeam, ClipAcrossTheHourIsContinuousExactAndDecodesAlike) {
  const TSeamCase& c = GetParam();
  const THourFiles files = ToneSplitAtHour(c.tone);
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("seam"));
  const QString joined = folder + QStringLiteral("/joined.m4a");
  const QString clip = folder + QStringLiteral("/clip.m4a");
  QString err;
  ASSERT_EQ(Split({QStringLiteral("-cat"), files.last, files.first, QStringLiteral("-out"), joined}, &err), 0)
      << err.toStdString();
  ASSERT_EQ(Split({QStringLiteral("-splitx"), QStringLiteral("%1:%2").arg(c.clipFrom).arg(c.clipTo), joined,
                   QStringLiteral("-out"), clip, QStringLiteral("-tmp"), folder},
                  &err),
            0)
      << err.toStdString();

  const TDecoded engine = DecodeWithEngine(clip);
  const TDecoded cli = DecodeWithFfmpegCli(clip);
  ASSERT_TRUE(engine.error.isEmpty() && cli.error.isEmpty())
      << engine.error.toStdString() << cli.error.toStdString();
  ASSERT_EQ(engine.rate, c.tone.sampleRate);
  ASSERT_EQ(engine.channels, c.tone.channels);
  ASSERT_EQ(cli.rate, engine.rate);
  ASSERT_EQ(cli.channels, engine.channels);

  // The asked length, within one frame (the command line also plays the last frame whole).
  const int64_t asked = int64_t(c.clipTo - c.clipFrom) * c.tone.sampleRate;
  EXPECT_LE(std::abs(engine.Frames() - asked), kFrameSamples);
  EXPECT_LE(std::abs(cli.Frames() - asked), kFrameSamples);

  // Both decoders give the same samples (the engine rounds to 16 bits).
  const int64_t common = std::min(engine.Frames(), cli.Frames());
  int64_t differing = 0;
  for (int64_t i = 0; i < common * engine.channels; ++i)
    if (std::abs(engine.samples[size_t(i)] - cli.samples[size_t(i)]) > 1.5f / 32768) ++differing;
  EXPECT_EQ(differing, 0);

  ExpectNoDip(engine, engine.Frames(), "engine");
  ExpectNoDip(cli, std::min(cli.Frames(), asked), "ffmpeg");

  // The second recording continues where the first one's played length ends.
  const double expectedMarker = PlayedSeconds(files.first) + c.tone.markerAt - c.clipFrom;
  EXPECT_NEAR(MarkerSeconds(engine), expectedMarker, kMarkerTolerance);
  EXPECT_NEAR(MarkerSeconds(cli), expectedMarker, kMarkerTolerance);

  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{QStringLiteral("clip.m4a"), QStringLiteral("joined.m4a")}));
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, JoinSeam,
    testing::Values(TSeamCase{"16kHzMonoFaststart", {16000, 1, false}, 13, 23},
                    TSeamCase{"16kHzMonoFragmented", {16000, 1, true}, 13, 23},
                    TSeamCase{"44kHzStereoFaststart", {44100, 2, false}, 13, 23},
                    TSeamCase{"44kHzStereoFragmented", {44100, 2, true}, 13, 23},
                    // A second recording too short to keep any of its own frames: all of it is encoded.
                    TSeamCase{"ShortSecond", {16000, 1, false, 16, 1.5, 0.7}, 14, 17},
                    // A first recording too short to keep any of its own frames.
                    TSeamCase{"ShortFirst", {16000, 1, false, 0.05, 10, 3}, 0, 5}),
    [](const testing::TestParamInfo<TSeamCase>& info) { return std::string(info.param.what); });

TEST(JoinSeamGrid, SecondRecordingOffTheFirstsFrameGridMovesByLessThanHalfAFrame) {
  // 16.032 s is half a frame past the frame grid at 16 kHz: the second recording's frames cannot sit
  // where it continues. The join moves it gradually over 12.8 s and never leaves a gap.
  const THourTone tone{16000, 1, false, 16.032, 20, 15};
  const THourFiles files = ToneSplitAtHour(tone);
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("grid"));
  const QString joined = folder + QStringLiteral("/joined.m4a");
  QString err;
  ASSERT_EQ(Split({QStringLiteral("-cat"), files.last, files.first, QStringLiteral("-out"), joined}, &err), 0)
      << err.toStdString();
  const TDecoded engine = DecodeWithEngine(joined);
  ASSERT_TRUE(engine.error.isEmpty()) << engine.error.toStdString();
  const double first = PlayedSeconds(files.first);
  const double halfFrame = kFrameSamples / 2.0 / tone.sampleRate;
  EXPECT_NEAR(double(engine.Frames()) / engine.rate, first + tone.lastSeconds, halfFrame);
  ExpectNoDip(engine, engine.Frames(), "engine");
  EXPECT_NEAR(MarkerSeconds(engine), first + tone.markerAt, halfFrame + kMarkerTolerance);
}

class JoinSeamClip : public ClipsTest {};

TEST_F(JoinSeamClip, ProofClipAcrossTheHourHasItsLengthAndTheMarkerInPlace) {
  // The first recording runs 10:59:44 to 11:00:00; the marker airs at 11:00:03.
  const THourTone tone{44100, 2, false};
  const THourFiles files = ToneSplitAtHour(tone);
  Place(files.first, At(10, 59, 44));
  Place(files.last, At(11, 0, 0));
  QString out = out_ + QStringLiteral("/Norte_20231116_105958");
  QStringList errors;
  // 10:59:58 for 4 s with a 2 s margin: 10:59:56 to 11:00:04.
  ASSERT_TRUE(ObtenerClarigoOyentor(root_, out, 2, errors, 4 / kSecondsPerDay, At(10, 59, 58)))
      << errors.join("\n").toStdString();
  const TDecoded engine = DecodeWithEngine(out);
  ASSERT_TRUE(engine.error.isEmpty()) << engine.error.toStdString();
  EXPECT_LE(std::abs(engine.Frames() - 8 * tone.sampleRate), kFrameSamples);
  ExpectNoDip(engine, engine.Frames(), "engine");
  EXPECT_NEAR(MarkerSeconds(engine), 7, kMarkerTolerance);
}
}  // namespace
