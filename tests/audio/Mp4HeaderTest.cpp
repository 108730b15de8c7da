// MP4 recordings described from their boxes alone: the format and edited length the header reader
// gives must be exactly what decoding delivers, and anything it cannot vouch for gets no answer (the
// decoder then opens the file and reports its own errors).
#include <gtest/gtest.h>

#include <QFile>
#include <initializer_list>
#include <utility>
#include <vector>

#include "AudioFixtures.h"
#include "TestEnv.h"
#include "audio/engine/AudioEngine.h"
#include "audio/engine/Mp4Header.h"

namespace {
QString Recording(const QString& name, int rate, int channels, double seconds,
                  const QStringList& muxer = {}) {
  QStringList options{QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-c:a"),
                      QStringLiteral("aac")};
  return TestEnv::CachedAudio(
      name, QStringLiteral("sine=frequency=300:sample_rate=%1:duration=%2").arg(rate).arg(seconds),
      options + muxer);
}

// Frames decoded from the whole file, with the stream's rate and channels (stereo kept).
struct TDecoded {
  int rate = 0;
  int channels = 0;
  int64_t frames = -1;
  int64_t headerFrames = -1;
};
TDecoded DecodeAll(const QString& file) {
  Audio::Init(Audio::kNoSoundDevice, Audio::kDefaultFrequency, 0);
  Audio::SetDevice(Audio::kNoSoundDevice);
  TDecoded decoded;
  const Audio::THandle h = Audio::StreamCreateFile(file, Audio::kStreamDecode);
  if (!h) return decoded;
  decoded.rate = Audio::ChannelGetFrequency(h);
  decoded.channels = Audio::ChannelGetChannels(h);
  decoded.headerFrames = Audio::ChannelGetLength(h) / (2 * decoded.channels);
  std::vector<char> block(1 << 15);
  int64_t bytes = 0;
  int got = 0;
  while ((got = Audio::ChannelGetData(h, block.data(), static_cast<int>(block.size()))) > 0) bytes += got;
  decoded.frames = bytes / (2 * decoded.channels);
  Audio::StreamFree(h);
  return decoded;
}

// An AudioSpecificConfig from (bit count, value) fields, padded to whole bytes.
QByteArray Config(std::initializer_list<std::pair<int, int>> fields) {
  QByteArray bytes;
  int used = 0;
  for (const auto& [count, value] : fields)
    for (int bit = count - 1; bit >= 0; --bit) {
      if (used % 8 == 0) bytes.append('\0');
      if ((value >> bit) & 1)
        bytes[bytes.size() - 1] = static_cast<char>(bytes.back() | (0x80 >> (used % 8)));
      ++used;
    }
  return bytes;
}

void ExpectHeaderMatchesDecoding(const QString& file, int rate, int channels) {
  SCOPED_TRACE(file.toStdString());
  const std::optional<TMp4Audio> header = ReadMp4Audio(file);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->sampleRate, rate);
  EXPECT_EQ(header->channels, channels);
  const TDecoded decoded = DecodeAll(file);
  EXPECT_EQ(decoded.rate, rate);
  EXPECT_EQ(decoded.channels, std::min(channels, 2));
  EXPECT_EQ(decoded.headerFrames, header->lengthFrames);
  EXPECT_EQ(decoded.frames, header->lengthFrames);
}
}  // namespace

TEST(Mp4Header, PlainAacRecordingsWithTheirPrimingDeclared) {
  const QStringList movieFirst{QStringLiteral("-movflags"), QStringLiteral("+faststart")};
  struct Case {
    QString file;
    int rate;
    int channels;
  };
  for (const Case& c :
       {Case{Recording(QStringLiteral("lc8k-mono.m4a"), 8000, 1, 1.3), 8000, 1},
        Case{Recording(QStringLiteral("lc44k-stereo.m4a"), 44100, 2, 0.77), 44100, 2},
        Case{Recording(QStringLiteral("lc22k-moovfirst.m4a"), 22050, 1, 0.9, movieFirst), 22050, 1}})
    ExpectHeaderMatchesDecoding(c.file, c.rate, c.channels);
}

// Where the container declares no priming (no edit list, FFmpeg's fragmented MP4, a raw ADTS stream
// under any name) the header gives no answer; the engine measures the priming and the padding from the
// decoded audio and counts an ADTS stream frame by frame, never trusting a length estimated from the bit
// rate (this tone is silent for a quarter of its length, which fools that estimate by seconds).
TEST(Mp4Header, RecordingsThatDeclareNoPrimingPlayTheLengthTheyRecorded) {
  const auto recording = [](const QString& name, int rate, int channels, const QStringList& muxer) {
    return TestEnv::CachedAudio(
        name, QStringLiteral("aevalsrc=exprs='0.4*sin(2*PI*300*t)*(1-between(t,20,30))':s=%1:d=41").arg(rate),
        QStringList{"-af", QStringLiteral("atrim=end_sample=%1").arg(40 * rate), "-ac",
                    QString::number(channels), "-c:a", "aac"} +
            muxer);
  };
  struct Case {
    const char* name;
    QString file;
    int rate;
  } cases[] = {
      {"no edit list", recording(QStringLiteral("undeclared-noedit.m4a"), 16000, 1, {"-use_editlist", "0"}),
       16000},
      {"fragmented",
       recording(QStringLiteral("undeclared-fragmented.m4a"), 44100, 2,
                 {"-movflags", "+frag_keyframe+empty_moov+default_base_moof"}),
       44100},
      {"ADTS named .m4a", recording(QStringLiteral("undeclared-adts.m4a"), 32000, 1, {"-f", "adts"}), 32000},
      {"ADTS named .aac", recording(QStringLiteral("undeclared-adts.aac"), 22050, 1, {"-f", "adts"}), 22050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ReadMp4Audio(c.file).has_value());
    const TDecoded decoded = DecodeAll(c.file);
    EXPECT_EQ(decoded.rate, c.rate);
    // The priming and the padding are measured to a few samples each (a tone near its zero crossing is
    // quieter than the edge's threshold).
    EXPECT_NEAR(double(decoded.headerFrames), 40.0 * c.rate, 10);
    EXPECT_EQ(decoded.frames, decoded.headerFrames);
  }
}

// HE-AAC signalled in the decoder config: the output runs at the SBR rate, and a mono core comes out
// as two channels unless parametric stereo is ruled out. The frames carry no SBR data, which the
// decoder accepts, so the files decode like real ones.
TEST(Mp4Header, HeAacSignallingGivesTheDecodersOutputFormat) {
  const QString mono = Recording(QStringLiteral("he-core-mono.m4a"), 22050, 1, 1.2);
  const QString stereo = Recording(QStringLiteral("he-core-stereo.m4a"), 22050, 2, 1.2);
  constexpr int k22050 = 7;
  constexpr int k44100 = 4;
  struct Case {
    const char* name;
    QByteArray config;
    int monoChannels;
    int rate;
  };
  const Case cases[] = {
      {"explicit SBR", Config({{5, 5}, {4, k22050}, {4, 1}, {4, k44100}, {5, 2}, {3, 0}}), 2, 44100},
      {"explicit PS", Config({{5, 29}, {4, k22050}, {4, 1}, {4, k44100}, {5, 2}, {3, 0}}), 2, 44100},
      {"sync extension",
       Config({{5, 2}, {4, k22050}, {4, 1}, {3, 0}, {11, 0x2b7}, {5, 5}, {1, 1}, {4, k44100}}), 2, 44100},
      {"sync extension without PS",
       Config({{5, 2},
               {4, k22050},
               {4, 1},
               {3, 0},
               {11, 0x2b7},
               {5, 5},
               {1, 1},
               {4, k44100},
               {11, 0x548},
               {1, 0}}),
       1, 44100},
      {"sync extension without SBR",
       Config({{5, 2}, {4, k22050}, {4, 1}, {3, 0}, {11, 0x2b7}, {5, 5}, {1, 0}}), 1, 22050},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectHeaderMatchesDecoding(AudioFixtures::WithAudioConfig(mono, c.config), c.rate, c.monoChannels);
    QByteArray stereoConfig = c.config;
    stereoConfig[1] = static_cast<char>((stereoConfig[1] & ~0x78) | (2 << 3));  // channel configuration 2
    ExpectHeaderMatchesDecoding(AudioFixtures::WithAudioConfig(stereo, stereoConfig), c.rate, 2);
  }
}

TEST(Mp4Header, DamagedOrUnusualFilesGetNoAnswer) {
  const QString plain = Recording(QStringLiteral("lc8k-mono.m4a"), 8000, 1, 1.3);
  const QString movieFirst = Recording(QStringLiteral("lc22k-moovfirst.m4a"), 22050, 1, 0.9,
                                       {QStringLiteral("-movflags"), QStringLiteral("+faststart")});
  const qint64 plainSize = QFile(plain).size();
  struct Case {
    const char* name;
    QString file;
  };
  const Case cases[] = {
      {"movie box cut off", AudioFixtures::CutTo(plain, plainSize / 2)},
      {"movie box short by a few bytes", AudioFixtures::CutTo(plain, plainSize - 3)},
      {"media data cut off", AudioFixtures::CutTo(movieFirst, QFile(movieFirst).size() - 200)},
      {"main profile core", AudioFixtures::WithAudioConfig(plain, Config({{5, 1}, {4, 11}, {4, 1}, {3, 0}}))},
      {"reserved sample rate",
       AudioFixtures::WithAudioConfig(plain, Config({{5, 2}, {4, 13}, {4, 1}, {3, 0}}))},
      {"channels from a program config",
       AudioFixtures::WithAudioConfig(plain, Config({{5, 2}, {4, 11}, {4, 0}, {3, 0}}))},
      {"MP3 file", AudioFixtures::NamedMp3(QStringLiteral("header-test.mp3"))},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.file.isEmpty()) << c.name;
    EXPECT_FALSE(ReadMp4Audio(c.file).has_value()) << c.name;
  }
  // A file with its movie box gone still fails when it is opened, with the decoder's verdict.
  Audio::Init(Audio::kNoSoundDevice, Audio::kDefaultFrequency, 0);
  Audio::SetDevice(Audio::kNoSoundDevice);
  EXPECT_EQ(Audio::StreamCreateFile(cases[0].file, Audio::kStreamDecode), 0u);
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::kErrorFileForm);
}
