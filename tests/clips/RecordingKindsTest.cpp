// Clips from every kind of logger recording (other encoders, containers and rates): a cut inside one
// recording, a clip across two, a clip from a recording's first second and one that ends at its end,
// each read back by the program's own engine, the ffmpeg command line, GStreamer (faad) and mediainfo.
// Each must have its length, hold the marker where it aired and no digital silence.
#include <gtest/gtest.h>

#include <cmath>

#include "ClipsFixture.h"
#include "HourTone.h"
#include "RecordingKinds.h"
#include "TestEnv.h"
#include "clips/ClarigosUtils.h"

namespace {
// The marker's silence is found where 10 ms stay 30 dB below the tone.
constexpr float kQuiet = 0.4f * 0.03f;
// Digital silence: a run of 10 ms or more below -90 dBFS.
const float kDigitalSilence = float(std::pow(10.0, -90.0 / 20.0));

float Loudest(const TDecoded& decoded, int64_t frame) {
  float peak = 0;
  for (int c = 0; c < decoded.channels; ++c) peak = std::max(peak, std::abs(decoded.At(frame, c)));
  return peak;
}

// Where the marker's silence starts, in seconds; -1 when there is none.
double MarkerSeconds(const TDecoded& decoded) {
  const int64_t window = decoded.rate / 100;
  int64_t quietSince = 0;
  for (int64_t i = 0; i < decoded.Frames(); ++i) {
    if (Loudest(decoded, i) >= kQuiet) quietSince = i + 1;
    if (i + 1 - quietSince >= window && quietSince > 0) return double(quietSince) / decoded.rate;
  }
  return -1;
}

// The start of every run of 10 ms or more of digital silence before `end` that does not lie inside
// [from, to) (what a reader plays past the clip's end, as the ffmpeg command line does, is not the clip).
std::vector<double> DigitalSilences(const TDecoded& decoded, double end, double from, double to) {
  const int64_t window = decoded.rate / 100;
  const int64_t frames = std::min(decoded.Frames(), int64_t(std::llround(end * decoded.rate)));
  std::vector<double> runs;
  int64_t run = 0;
  for (int64_t i = 0; i <= frames; ++i) {
    if (i < frames && Loudest(decoded, i) < kDigitalSilence) {
      ++run;
      continue;
    }
    const double start = double(i - run) / decoded.rate;
    const double stop = double(i) / decoded.rate;
    if (run >= window && (start < from || stop > to)) runs.push_back(start);
    run = 0;
  }
  return runs;
}

// How far the marker may be found from where it aired: the finding's own precision, and after a seam the
// half frame a join may move the sound by (README, "Shift after a seam").
constexpr double kMarkerPrecision = 0.004;
enum class TSeam { None, Crossed };

// One clip read by every reader. `asked` and `marker` in seconds; a clip across recordings is cut to the
// millisecond.
void ExpectReadersAgree(const QString& clip, double asked, double marker, TSeam seam = TSeam::None) {
  SCOPED_TRACE(clip.toStdString());
  const TDecoded engine = DecodeWithEngine(clip);
  ASSERT_TRUE(engine.error.isEmpty()) << engine.error.toStdString();
  const double frame = 1024.0 / engine.rate;  // every clip is AAC-LC
  constexpr double kMillisecond = 0.001;
  const double markerSlack = kMarkerPrecision + (seam == TSeam::Crossed ? frame / 2 : 0.0);
  // The program's own reader and mediainfo play exactly the asked window.
  EXPECT_NEAR(double(engine.Frames()) / engine.rate, asked, kMillisecond);
  EXPECT_NEAR(MediaInfoSeconds(clip), asked, 2 * kMillisecond);
  EXPECT_NEAR(MarkerSeconds(engine), marker, markerSlack);
  EXPECT_EQ(DigitalSilences(engine, asked, marker - frame, marker + kKindMarkerSeconds + frame),
            std::vector<double>{});

  // The ffmpeg command line plays the last frame whole. GStreamer's faad plays every AAC stream one frame
  // early, and loses the frame before a clip's first one and its last one: it places the marker within a
  // frame of where FFmpeg does and plays up to three frames less.
  const TDecoded ffmpeg = DecodeWithFfmpegCli(clip);
  const TDecoded gstreamer = DecodeWithGStreamer(clip);
  ASSERT_TRUE(ffmpeg.error.isEmpty()) << ffmpeg.error.toStdString();
  ASSERT_TRUE(gstreamer.error.isEmpty()) << gstreamer.error.toStdString();
  const double ffmpegMarker = MarkerSeconds(ffmpeg);
  EXPECT_NEAR(ffmpegMarker, marker, markerSlack);
  struct TReader {
    const char* name;
    const TDecoded& decoded;
    double shortest, longest, marker;
  };
  for (const TReader& reader : {TReader{"ffmpeg", ffmpeg, asked, asked + frame, marker},
                                TReader{"gstreamer", gstreamer, asked - 3 * frame, asked, ffmpegMarker}}) {
    SCOPED_TRACE(reader.name);
    ASSERT_EQ(reader.decoded.rate, engine.rate);
    const double seconds = double(reader.decoded.Frames()) / reader.decoded.rate;
    EXPECT_GE(seconds, reader.shortest - kMillisecond);
    EXPECT_LE(seconds, reader.longest + kMillisecond);
    const double found = MarkerSeconds(reader.decoded);
    EXPECT_NEAR(found, reader.marker, frame + 2 * kMillisecond);
    EXPECT_EQ(DigitalSilences(reader.decoded, asked, found - frame, found + kKindMarkerSeconds + frame),
              std::vector<double>{});
  }
}

class RecordingKindsTest : public ClipsTest, public testing::WithParamInterface<TRecordingKind> {};

TEST_P(RecordingKindsTest, ClipsHaveTheirLengthAndTheMarkerWhereItAiredInEveryReader) {
  const TRecordingPair pair = GetParam().make();
  // The first recording ends about 11:00:00, when the second one starts.
  Place(pair.first, At(10, 59, 48));
  Place(pair.second, At(11, 0, 0));
  QString error;
  const double first = DuracionArchivo(pair.first, error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const double second = DuracionArchivo(pair.second, error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();

  struct TSituation {
    const char* what;
    TDateTime start;
    double seconds;
    int margin;
    double asked;
    double marker;
    TSeam seam;
  } situations[] = {
      {"cut inside the second", At(11, 0, 3), 4, 0, 4, kKindMarkerAt - 3, TSeam::None},
      // 10:59:56 to 11:00:08: from 8 s into the first to 8 s into the second.
      {"clip across both", At(10, 59, 57), 10, 1, first - 8 + 8, first - 8 + kKindMarkerAt, TSeam::Crossed},
      {"clip from the second's first second", At(11, 0, 0), 6, 0, 6, kKindMarkerAt, TSeam::None},
  };
  for (const TSituation& s : situations) {
    SCOPED_TRACE(s.what);
    QString clip = out_ + QStringLiteral("/clip-%1").arg(&s - situations);
    QStringList errors;
    ASSERT_TRUE(ObtenerClarigoOyentor(root_, clip, s.margin, errors, Days(s.seconds), s.start))
        << errors.join("\n").toStdString();
    ExpectReadersAgree(clip, s.asked, s.marker, s.seam);
  }

  // A clip that ends at the recording's end: its length rounded up to whole seconds is its end.
  const QString clip = out_ + QStringLiteral("/clip-end.m4a");
  QString err;
  ASSERT_EQ(TestEnv::Run(QStringLiteral(CLARIGOS_SPLIT_EXE),
                         {QStringLiteral("-splitx"), QStringLiteral("3:%1").arg(std::ceil(second)),
                          pair.second, QStringLiteral("-out"), clip},
                         nullptr, &err),
            0)
      << err.toStdString();
  ExpectReadersAgree(clip, second - 3, kKindMarkerAt - 3);
}

INSTANTIATE_TEST_SUITE_P(Encoders, RecordingKindsTest, testing::ValuesIn(RecordingKinds()),
                         [](const testing::TestParamInfo<TRecordingKind>& info) {
                           return std::string(info.param.name);
                         });
}  // namespace
