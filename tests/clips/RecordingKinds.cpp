/*
 * Provides, for each logger kind, a pair of recordings of one 880 Hz tone split 12 s in, with the
 * marker gated silent in the second. FFmpeg's and GStreamer's pairs are generated through
 * TestEnv's caches from aevalsrc expressions, while the FDK pairs are files under the clips data
 * folder. RecordingKinds builds its list once; each entry's make lambda produces its pair only
 * when called, so encoders run only for kinds a test asks for. The second file offsets t by the
 * first's length so its tone continues the first's phase.
 */
#include "RecordingKinds.h"

#include <QFile>
#include <QFileInfo>

#include "TestEnv.h"

namespace {
constexpr double kFirstSeconds = 12;
constexpr double kSecondSeconds = 10;

// The tone of every channel from `offset` seconds of the continuous signal on, silent over the marker
// when `marked`.
QString Tone(int rate, int channels, double offset, double seconds, bool marked) {
  // Multiplies each channel by zero while t lies between kKindMarkerAt and kKindMarkerAt +
  // kKindMarkerSeconds, i.e. 5 s to 5.05 s.
  const QString gate =
      marked
          ? QStringLiteral("*(1-between(t,%1,%2))").arg(kKindMarkerAt).arg(kKindMarkerAt + kKindMarkerSeconds)
          : QString();
  QStringList expressions;
  for (int c = 0; c < channels; ++c)
    expressions << QStringLiteral("0.4*sin(2*PI*880*(t+%1))%2").arg(offset).arg(gate);
  // The source runs one second longer than asked, so that Exactly can trim it to an exact sample
  // count.
  return QStringLiteral("aevalsrc=exprs='%1':s=%2:d=%3")
      .arg(expressions.join(u'|'))
      .arg(rate)
      .arg(seconds + 1);
}

QStringList Exactly(double seconds, int rate) {
  // The trim ends at a whole sample: 12 s at 44100 Hz is 529200 samples, and 10 s at 22050 Hz is
  // 220500.
  return {QStringLiteral("-af"), QStringLiteral("atrim=end_sample=%1").arg(qRound64(seconds * rate))};
}

// FFmpeg's AAC encoder, then `muxer` (extra output options) into files named .m4a.
TRecordingPair Ffmpeg(const QString& name, int rate, int channels, const QStringList& muxer) {
  // 48 kb/s per channel, so 96k for stereo and 48k for mono; the muxer's options follow the
  // codec's.
  const QStringList codec = QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                                        QStringLiteral("%1k").arg(48 * channels)} +
                            muxer;
  // Cache names carry the kind's name, so each kind keeps its own files.
  return {TestEnv::CachedAudio(QStringLiteral("kind-%1-first.m4a").arg(name),
                               Tone(rate, channels, 0, kFirstSeconds, false),
                               Exactly(kFirstSeconds, rate) + codec),
          TestEnv::CachedAudio(QStringLiteral("kind-%1-second.m4a").arg(name),
                               Tone(rate, channels, kFirstSeconds, kSecondSeconds, true),
                               Exactly(kSecondSeconds, rate) + codec),
          rate, channels};
}

// GStreamer's voaacenc (1600 samples of priming, declared nowhere) into an MP4 by mp4mux.
QString VoAacEnc(const QString& name, const QString& tone, double seconds, int rate) {
  // The tone is first rendered to 16-bit PCM WAV at its exact length; gst-launch-1.0 then encodes
  // that WAV.
  const QString wav = TestEnv::CachedAudio(name + QStringLiteral(".wav"), tone,
                                           Exactly(seconds, rate) + QStringList{"-c:a", "pcm_s16le"});
  const QString target = QFileInfo(wav).path() + u'/' + name + QStringLiteral(".m4a");
  // The lambda writes into the partial path CachedFile hands it.
  return TestEnv::CachedFile(target, [&](const QString& partial) {
    QString err;
    const QStringList pipeline{"-q",
                               "filesrc",
                               "location=" + wav,
                               "!",
                               "wavparse",
                               "!",
                               "audioconvert",
                               "!",
                               "voaacenc",
                               "bitrate=96000",
                               "!",
                               "mp4mux",
                               "!",
                               "filesink",
                               "location=" + partial};
    // A failed pipeline ends the whole test run with qFatal, quoting gst-launch-1.0's error
    // output.
    if (TestEnv::Run(QStringLiteral("gst-launch-1.0"), pipeline, nullptr, &err) != 0)
      qFatal("gst-launch-1.0 could not make %s: %s", qPrintable(name), qPrintable(err));
  });
}

// Reads "<name>-first.m4a" and "<name>-second.m4a" from other-encoders, always at 44.1 kHz stereo;
// names starting with he-aac (v1 and v2) get 2048-sample frames, and every other name gets 1024.
TRecordingPair Fixture(const QString& name) {
  const QString folder = QStringLiteral(CLARIGOS_CLIPS_DATA_DIR "/other-encoders/");
  const bool he = name.startsWith(QStringLiteral("he-aac"));
  return {folder + name + QStringLiteral("-first.m4a"), folder + name + QStringLiteral("-second.m4a"), 44100,
          2, he ? 2048 : 1024};
}
}  // namespace

const std::vector<TRecordingKind>& RecordingKinds() {
  // A function-local static, built once on first call.
  static const std::vector<TRecordingKind> kinds{
      {"FfmpegMoovAtTheEnd44kStereo", [] { return Ffmpeg(QStringLiteral("moov-end-44k-2"), 44100, 2, {}); }},
      {"FfmpegFaststart48kMono",
       [] {
         return Ffmpeg(QStringLiteral("faststart-48k-1"), 48000, 1, {"-movflags", "+faststart"});
       }},
      {"FfmpegFragmented32kMono",
       [] {
         return Ffmpeg(QStringLiteral("fragmented-32k-1"), 32000, 1,
                       {"-movflags", "+frag_keyframe+empty_moov+default_base_moof"});
       }},
      {"Ffmpeg22kStereo",
       [] {
         return Ffmpeg(QStringLiteral("faststart-22k-2"), 22050, 2, {"-movflags", "+faststart"});
       }},
      {"AdtsNamedM4a32kMono",
       [] {
         // An ADTS stream written under an .m4a name.
         return Ffmpeg(QStringLiteral("adts-32k-1"), 32000, 1, {"-f", "adts"});
       }},
      {"VoAacEnc44kStereo",
       [] {
         // Rate and channels are given; frameSamples stays at 1024.
         return TRecordingPair{
             VoAacEnc(QStringLiteral("kind-voaacenc-first"), Tone(44100, 2, 0, kFirstSeconds, false),
                      kFirstSeconds, 44100),
             VoAacEnc(QStringLiteral("kind-voaacenc-second"),
                      Tone(44100, 2, kFirstSeconds, kSecondSeconds, true), kSecondSeconds, 44100),
             44100, 2};
       }},
      {"FdkAacLc", [] { return Fixture(QStringLiteral("fdk-lc")); }},
      {"FdkHeAac", [] { return Fixture(QStringLiteral("he-aac-v1")); }},
      {"FdkHeAacV2", [] { return Fixture(QStringLiteral("he-aac-v2")); }},
  };
  return kinds;
}
