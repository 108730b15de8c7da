// The audio engine on the no-sound device: lengths from the container, sample-accurate positions,
// decoding streams, errors and device set-up.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "AudioFixtures.h"
#include "TestEnv.h"
#include "audio/AudioUtils.h"
#include "audio/engine/AudioEngine.h"

namespace {
// Decoding streams are read with ChannelGetData instead of played, and the mono flag makes one
// 16-bit sample two bytes.
constexpr uint32_t kDecodeMono = Audio::kStreamDecode | Audio::kSampleMono;

// Init's result is ignored because a repeated Init fails with kErrorAlready, as a later test
// checks.
Audio::THandle OpenDecoding(const QString& file) {
  Audio::Init(Audio::kNoSoundDevice, Audio::kDefaultFrequency, Audio::kInitMono);
  Audio::SetDevice(Audio::kNoSoundDevice);
  return Audio::StreamCreateFile(file, kDecodeMono);
}

// Requests 8192 bytes at a time and appends got / 2 samples; the loop stops when the read returns
// 0 or −1 at the end.
std::vector<int16_t> ReadAll(Audio::THandle h) {
  std::vector<int16_t> all;
  std::vector<int16_t> block(4096);
  for (;;) {
    const int got = Audio::ChannelGetData(h, block.data(), static_cast<int>(block.size() * 2));
    if (got < 1) break;
    all.insert(all.end(), block.begin(), block.begin() + got / 2);
  }
  return all;
}
}  // namespace

TEST(AudioEngine, LengthComesFromTheContainerAndMatchesTheDecodedData) {
  const Audio::THandle h = OpenDecoding(AudioFixtures::ToneWithQuietTail(2.0, 0.5));
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Audio::ChannelGetFrequency(h), AudioFixtures::kRate);
  const int64_t length = Audio::ChannelGetLength(h);
  // 2.5 s at 16000 frames per second, two bytes per mono frame, gives 80000 bytes.
  EXPECT_EQ(length, int64_t{2} * AudioFixtures::kRate * 5 / 2);
  EXPECT_DOUBLE_EQ(Audio::ChannelBytes2Seconds(h, length), 2.5);
  const std::vector<int16_t> all = ReadAll(h);
  EXPECT_EQ(static_cast<int64_t>(all.size()) * 2, length);
  // After the last byte has been read, the position equals the length, and any further read
  // returns −1 with kErrorEnded.
  EXPECT_EQ(Audio::ChannelGetPosition(h), length);
  EXPECT_EQ(Audio::ChannelGetData(h, nullptr, 100), -1);
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::kErrorEnded);
  // The tone starts at once: no encoder priming is left at the start.
  int firstLoud = -1;
  for (size_t i = 0; i < all.size() && firstLoud < 0; ++i)
    if (std::abs(all[i]) > 8000) firstLoud = static_cast<int>(i);
  EXPECT_GE(firstLoud, 0);
  // At 16000 Hz one 440 Hz period is 36 samples, and a half-scale tone passes 8000 within it; 8
  // samples of slack are allowed.
  EXPECT_LT(firstLoud, AudioFixtures::kRate / 440 + 8);
  Audio::StreamFree(h);
}

// The length an MP4 stream reports before anything is decoded comes from its header alone; it must be
// the edited length the decoding context finds and exactly as many frames as the decoder delivers.
TEST(AudioEngine, HeaderLengthEqualsTheDecodedLength) {
  struct Case {
    QString name;
    int rate;
    int channels;
    double seconds;
  };
  // The odd durations give frame counts that are not whole multiples of the AAC frame of 1024
  // samples; 1.2345 s at 8000 Hz, for example, is 9876 frames.
  for (const Case& c : {Case{QStringLiteral("odd-mono.m4a"), 8000, 1, 1.2345},
                        Case{QStringLiteral("odd-stereo.m4a"), 44100, 2, 0.9871},
                        Case{QStringLiteral("odd-wide.m4a"), 22050, 1, 2.0003}}) {
    const QString file = TestEnv::CachedAudio(
        c.name, QStringLiteral("sine=frequency=300:sample_rate=%1:duration=%2").arg(c.rate).arg(c.seconds),
        {QStringLiteral("-ac"), QString::number(c.channels), QStringLiteral("-c:a"), QStringLiteral("aac")});
    const Audio::THandle h = OpenDecoding(file);
    ASSERT_NE(h, 0u) << c.name.toStdString();
    const int64_t headerLength = Audio::ChannelGetLength(h);
    // 0.001 s is 8 to 44 frames at these rates.
    EXPECT_NEAR(Audio::ChannelBytes2Seconds(h, headerLength), c.seconds, 0.001) << c.name.toStdString();
    const std::vector<int16_t> all = ReadAll(h);
    EXPECT_EQ(static_cast<int64_t>(all.size()) * 2, headerLength) << c.name.toStdString();
    // Decoding to the end must not change the reported length.
    EXPECT_EQ(Audio::ChannelGetLength(h), headerLength) << c.name.toStdString();
    Audio::StreamFree(h);
  }
}

TEST(AudioEngine, SeekingIsSampleAccurate) {
  const QString file = AudioFixtures::EndsLoud(2.0);
  const Audio::THandle whole = OpenDecoding(file);
  // The reference comes from a separate handle that is read straight through, so any seek error
  // shows up as a mismatch.
  const std::vector<int16_t> reference = ReadAll(whole);
  Audio::StreamFree(whole);
  ASSERT_GT(reference.size(), 20000u);

  const Audio::THandle h = OpenDecoding(file);
  for (const int64_t frame : {int64_t{12345}, int64_t{777}, int64_t{30001}, int64_t{0}}) {
    // Frames convert to bytes times two for mono 16-bit audio. The frames go out of order and back
    // to 0, so seeks are tested both backward and forward.
    ASSERT_TRUE(Audio::ChannelSetPosition(h, frame * 2)) << frame;
    EXPECT_EQ(Audio::ChannelGetPosition(h), frame * 2);
    std::vector<int16_t> chunk(64);
    // 128 bytes are the 64 samples compared, each within 64 of the reference.
    ASSERT_EQ(Audio::ChannelGetData(h, chunk.data(), 128), 128);
    for (size_t i = 0; i < chunk.size(); ++i)
      EXPECT_NEAR(chunk[i], reference[static_cast<size_t>(frame) + i], 64) << "frame " << frame << " + " << i;
  }
  // A refused position leaves the position where it was.
  const int64_t before = Audio::ChannelGetPosition(h);
  // Both −2 and length + 2 lie outside the stream; the error code is checked after the second
  // refusal.
  EXPECT_FALSE(Audio::ChannelSetPosition(h, -2));
  EXPECT_FALSE(Audio::ChannelSetPosition(h, Audio::ChannelGetLength(h) + 2));
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::kErrorPosition);
  EXPECT_EQ(Audio::ChannelGetPosition(h), before);
  Audio::StreamFree(h);
}

TEST(AudioEngine, SecondsAndBytesConvertOnWholeFrames) {
  const Audio::THandle h = OpenDecoding(AudioFixtures::EndsLoud(2.0));
  // One second is 16000 frames, which is 32000 bytes.
  EXPECT_EQ(Audio::ChannelSeconds2Bytes(h, 1.0), int64_t{2} * AudioFixtures::kRate);
  // 0.00001 s is 0.16 of a frame and rounds down to 0 bytes.
  EXPECT_EQ(Audio::ChannelSeconds2Bytes(h, 0.00001), 0);
  // 16000 bytes are 8000 frames, which is 0.5 s.
  EXPECT_DOUBLE_EQ(Audio::ChannelBytes2Seconds(h, AudioFixtures::kRate), 0.5);
  Audio::StreamFree(h);
}

TEST(AudioEngine, FailuresGiveTheirErrorCodes) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("engine"));
  QFile text(folder + QStringLiteral("/notes.m4a"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("this is not audio at all, only words");
  text.close();
  struct Case {
    QString file;
    Audio::TError code;
  };
  // A missing file fails on opening, while plain text and the truncated recording both fail as a
  // bad form.
  for (const Case& c : {Case{folder + QStringLiteral("/missing.m4a"), Audio::kErrorFileOpen},
                        Case{text.fileName(), Audio::kErrorFileForm},
                        Case{AudioFixtures::Damaged(), Audio::kErrorFileForm}}) {
    EXPECT_EQ(OpenDecoding(c.file), 0u) << c.file.toStdString();
    EXPECT_EQ(Audio::ErrorGetCode(), c.code) << c.file.toStdString();
  }
  // An unknown handle returns −1 for the length and sets kErrorHandle.
  EXPECT_EQ(Audio::ChannelGetLength(987654), -1);
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::kErrorHandle);
}

TEST(AudioEngine, DefaultDeviceFallsBackToNoSound) {
  // With CLARIGOS_NO_SOUND set, the default device is expected to resolve to the no-sound one.
  qputenv("CLARIGOS_NO_SOUND", "1");
  Audio::Init(Audio::kDefaultDevice, Audio::kDefaultFrequency, 0);
  EXPECT_EQ(Audio::GetDevice(), Audio::kNoSoundDevice);
  qunsetenv("CLARIGOS_NO_SOUND");
  // A second Init is refused with kErrorAlready, even for a different device.
  EXPECT_FALSE(Audio::Init(Audio::kNoSoundDevice, Audio::kDefaultFrequency, 0));
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::kErrorAlready);
  // An index past the device count is refused with kErrorInit.
  EXPECT_FALSE(Audio::SetDevice(Audio::DeviceCount() + 5));
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::kErrorInit);
}

// The core plays through no output of the machine, even where a sound server answers (the private one
// of scripts/test.sh, when it runs): the default device is the no-sound one and a real device is refused.
TEST(AudioEngine, WithoutInstalledOutputsOnlyTheNoSoundDevicePlays) {
  const QByteArray server = qgetenv("CLARIGOS_TEST_PULSE_SERVER");
  // PULSE_SERVER is copied only when the test server variable is set, so a sound server may answer
  // during this check.
  if (!server.isEmpty()) qputenv("PULSE_SERVER", server);
  ASSERT_TRUE(Audio::Init(Audio::kDefaultDevice, Audio::kDefaultFrequency, 0));
  EXPECT_EQ(Audio::GetDevice(), Audio::kNoSoundDevice);
  // A count of zero means no real output is offered, so index 1 is refused with kErrorDevice.
  EXPECT_EQ(Audio::DeviceCount(), 0);
  EXPECT_FALSE(Audio::Init(1, Audio::kDefaultFrequency, 0));
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::kErrorDevice);
  const Audio::THandle h = Audio::StreamCreateFile(AudioFixtures::ToneWithQuietTail(0.3, 0.1), 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Audio::ChannelGetDevice(h), Audio::kNoSoundDevice);
  // true restarts playback from the start.
  EXPECT_TRUE(Audio::ChannelPlay(h, true));
  Audio::StreamFree(h);
}

TEST(AudioEngine, NoSoundPlaybackRunsInRealTimeAndFiresItsSyncs) {
  Audio::Init(Audio::kNoSoundDevice, Audio::kDefaultFrequency, 0);
  Audio::SetDevice(Audio::kNoSoundDevice);
  const Audio::THandle h = Audio::StreamCreateFile(AudioFixtures::EndsLoud(0.5), 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Audio::ChannelGetDevice(h), Audio::kNoSoundDevice);
  // A 0.5 s file with a sync at 0.25 s, so the position sync falls halfway.
  const uint32_t level = AudioFixtures::PlayToTheEndWithSyncs(h, 0.25);
  // The level packs one side in the low 16 bits and the other in the high 16 bits.
  EXPECT_EQ(level & 0xFFFF, level >> 16);  // mono: both sides alike
  // A decoding stream cannot be played, and the attempt sets kErrorDecode.
  EXPECT_FALSE(Audio::ChannelPlay(Audio::StreamCreateFile(AudioFixtures::EndsLoud(0.5), kDecodeMono), false));
  EXPECT_EQ(Audio::ErrorGetCode(), Audio::kErrorDecode);
  Audio::StreamFree(h);
}

TEST(AudioEngine, PauseHoldsThePositionAndVolumeSlidesEnd) {
  Audio::Init(Audio::kNoSoundDevice, Audio::kDefaultFrequency, 0);
  Audio::SetDevice(Audio::kNoSoundDevice);
  const Audio::THandle h = Audio::StreamCreateFile(AudioFixtures::EndsLoud(2.0), 0);
  std::atomic<bool> slid{false};
  // A slide sync fires when an attribute slide finishes.
  Audio::ChannelSetSync(h, Audio::kSyncSlide, 0, [&](Audio::THandle, Audio::THandle) { slid = true; });
  ASSERT_TRUE(Audio::ChannelPlay(h, false));
  // The volume slides to 0.2 over 50 ms; afterwards it must read exactly 0.2 and no longer count
  // as sliding.
  ASSERT_TRUE(Audio::ChannelSlideAttribute(h, Audio::kAttribVolume, 0.2f, 50));
  EXPECT_TRUE(QTest::qWaitFor([&] { return slid.load(); }, 5000));
  float volume = 0;
  ASSERT_TRUE(Audio::ChannelGetAttribute(h, Audio::kAttribVolume, volume));
  EXPECT_FLOAT_EQ(volume, 0.2f);
  EXPECT_FALSE(Audio::ChannelIsSliding(h, Audio::kAttribVolume));
  ASSERT_TRUE(Audio::ChannelPause(h));
  EXPECT_EQ(Audio::ChannelIsActive(h), Audio::kActivePaused);
  const int64_t held = Audio::ChannelGetPosition(h);
  // 60 ms of waiting would move a playing channel by 960 frames, so an unchanged position shows
  // the pause holds.
  QTest::qWait(60);
  EXPECT_EQ(Audio::ChannelGetPosition(h), held);
  EXPECT_EQ(Audio::ChannelGetLevel(h), 0u);
  // ChannelFlags sets the flags under the mask and returns the result, so the loop bit must come
  // back set.
  EXPECT_EQ(Audio::ChannelFlags(h, Audio::kSampleLoop, Audio::kSampleLoop) & Audio::kSampleLoop,
            Audio::kSampleLoop);
  ASSERT_TRUE(Audio::ChannelStop(h));
  EXPECT_EQ(Audio::ChannelIsActive(h), Audio::kActiveStopped);
  Audio::StreamFree(h);
}

TEST(AudioUtils, ErrorNamesLevelsAndFileNames) {
  // Code 41 has a name, −1 maps to the unknown name, and an unused code like 11 gives an empty
  // string.
  EXPECT_EQ(BassErrorName(0), QStringLiteral("BASS_OK"));
  EXPECT_EQ(BassErrorName(41), QStringLiteral("BASS_ERROR_FILEFORM"));
  EXPECT_EQ(BassErrorName(-1), QStringLiteral("BASS_ERROR_UNKNOWN"));
  EXPECT_EQ(BassErrorName(11), QString());
  struct LevelCase {
    int peak;
    int db;
  };
  // Full scale 32768 is 90 dB, and each halving takes off about 6 dB: 16384 gives 84 and a tenth,
  // 3277, gives 70. Peaks of 0 and 1 read 0.
  for (const LevelCase c :
       {LevelCase{0, 0}, LevelCase{1, 0}, LevelCase{32768, 90}, LevelCase{16384, 84}, LevelCase{3277, 70}})
    EXPECT_EQ(LevelToDb(c.peak), c.db) << c.peak;
  struct NameCase {
    const char* path;
    const char* code;
    const char* performer;
    const char* title;
  };
  // Splits on the first two " - " and leaves the remainder as the title. With two parts, the code
  // doubles as performer; with none, all three are the base name. Surrounding spaces are trimmed.
  for (const NameCase c :
       {NameCase{"/x/123 - Artist - Song - Live.mp3", "123", "Artist", "Song - Live"},
        NameCase{"/x/Jingle.mp3", "Jingle", "Jingle", "Jingle"},
        NameCase{"/x/A1 -  Promo .m4a", "A1", "A1", "Promo"},
        NameCase{"/x/20231116_100000.m4a", "20231116_100000", "20231116_100000", "20231116_100000"}}) {
    const TAudioFileNameParts parts = DecodeAudioFileName(QString::fromUtf8(c.path));
    EXPECT_EQ(parts.code, QString::fromUtf8(c.code));
    EXPECT_EQ(parts.performer, QString::fromUtf8(c.performer));
    EXPECT_EQ(parts.title, QString::fromUtf8(c.title));
  }
}

// A stream that changes its rate and channels midway (two MP3 recordings joined byte to byte) keeps
// the rate and channels it announced: the second part is converted, not played at the wrong speed.
TEST(AudioEngine, AStreamThatChangesItsFormatMidwayKeepsItsAnnouncedForm) {
  const auto part = [](const char* name, int rate, int channels) {
    // -write_xing 0 leaves out the leading info frame, so no header announces a length for the
    // first part alone.
    return TestEnv::CachedAudio(QString::fromLatin1(name),
                                QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t):s=%1:d=1").arg(rate),
                                {QStringLiteral("-ac"), QString::number(channels), QStringLiteral("-c:a"),
                                 QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("32k"),
                                 QStringLiteral("-write_xing"), QStringLiteral("0")});
  };
  QTemporaryDir folder;
  const QString joined = folder.filePath(QStringLiteral("unida.mp3"));
  QFile out(joined);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // Stereo at 24 kHz comes first and mono at 16 kHz second, copied back to back into one file.
  for (const QString& file : {part("estereo24k.mp3", 24000, 2), part("mono16k.mp3", 16000, 1)}) {
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    out.write(in.readAll());
  }
  out.close();

  const Audio::THandle h = OpenDecoding(joined);
  ASSERT_NE(h, 0u) << Audio::ErrorGetCode();
  // Which of the two rates the container announces is its own choice; the output must keep to it.
  const int rate = Audio::ChannelGetFrequency(h);
  ASSERT_TRUE(rate == 24000 || rate == 16000) << rate;
  const std::vector<int16_t> all = ReadAll(h);
  // Each part lasts one second, so about 2 s of samples at the announced rate, within 0.15 s.
  EXPECT_NEAR(double(all.size()) / rate, 2.0, 0.15) << "cada parte dura lo mismo a la frecuencia anunciada";
  // Both parts keep the tone's pitch: rising zero crossings over half a second of each.
  const auto rising = [&](double from) {
    int count = 0;
    for (size_t i = size_t(from * rate); i < size_t((from + 0.5) * rate) && i + 1 < all.size(); ++i)
      if (all[i] < 0 && all[i + 1] >= 0) ++count;
    return count;
  };
  // The windows at 0.25 s and 1.35 s lie inside each part, clear of the join at 1 s.
  EXPECT_NEAR(rising(0.25), 220, 6);
  EXPECT_NEAR(rising(1.35), 220, 6);
  Audio::StreamFree(h);
}
