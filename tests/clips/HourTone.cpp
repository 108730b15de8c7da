/*
 * Generates the tone pairs that HourTone.h describes with ffmpeg's aevalsrc filter, and decodes
 * audio back for comparison. Recording writes one sine expression per channel. The second file's
 * expressions are shifted by the first file's length and carry the marker, and the sample-exact
 * result is cached under a name built from every parameter. The ffmpeg and GStreamer decoders take
 * rate and channels from ffprobe and then read raw little-endian floats. The engine decoder reads
 * 16-bit blocks and scales them to the same float range.
 */
#include "HourTone.h"

#include <QFile>
#include <QProcess>

#include "TestEnv.h"
#include "audio/engine/AudioDecoder.h"

namespace {
// Seventeen significant digits round-trip any double, so phase offsets, marker times and cache
// names keep full precision.
QString Number(double value) { return QString::number(value, 'g', 17); }

// The tone of one channel from `offset` seconds of the continuous signal on, with the marker burst.
QString ChannelExpression(double frequency, double offset, double markerAt) {
  // A negative markerAt (the first file passes -1) gives a constant level. Otherwise between() is
  // 1 inside the burst. With markerAt 3, the level is 0.25 + 0.55 = 0.8 from 3 to 3.04 s and 0.25
  // elsewhere.
  const QString level = markerAt < 0
                            ? Number(kToneAmplitude)
                            : QStringLiteral("(%1+%2*between(t,%3,%4))")
                                  .arg(Number(kToneAmplitude), Number(kMarkerAmplitude - kToneAmplitude),
                                       Number(markerAt), Number(markerAt + kMarkerSeconds));
  // Adding the offset to t makes the second file's sample at t=0 equal the continuous signal at
  // firstSeconds, so the phase carries across the split.
  return QStringLiteral("%1*sin(2*PI*%2*(t+%3))").arg(level, Number(frequency), Number(offset));
}

QString Recording(const THourTone& tone, bool first) {
  QStringList channels;
  for (int c = 0; c < tone.channels; ++c) {
    // Only channel 0 gets 440 Hz; every other channel gets 660 Hz.
    const double frequency = c == 0 ? 440 : 660;
    channels << (first ? ChannelExpression(frequency, 0, -1)
                       : ChannelExpression(frequency, tone.firstSeconds, tone.markerAt));
  }
  const double seconds = first ? tone.firstSeconds : tone.lastSeconds;
  // The exact sample count, e.g. 16 s at 16000 Hz gives 256000 and 0.05 s gives 800.
  const auto samples = llround(seconds * tone.sampleRate);
  // One spare second is generated so that atrim, not aevalsrc's own duration rounding, sets the
  // last sample.
  const QString graph = QStringLiteral("aevalsrc=exprs='%1':s=%2:d=%3")
                            .arg(channels.join(u'|'))
                            .arg(tone.sampleRate)
                            .arg(Number(seconds + 1));
  const QString name = QStringLiteral("hourtone-%1hz-%2ch-%3-%4s-%5s-m%6-%7.m4a")
                           .arg(tone.sampleRate)
                           .arg(tone.channels)
                           .arg(tone.fragmented ? QStringLiteral("frag") : QStringLiteral("faststart"))
                           .arg(Number(tone.firstSeconds), Number(tone.lastSeconds), Number(tone.markerAt))
                           .arg(first ? QStringLiteral("first") : QStringLiteral("last"));
  return TestEnv::CachedAudio(name, graph,
                              {QStringLiteral("-af"), QStringLiteral("atrim=end_sample=%1").arg(samples),
                               QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                               QStringLiteral("%1k").arg(32 * tone.channels), QStringLiteral("-movflags"),
                               tone.fragmented ? QStringLiteral("+frag_keyframe+empty_moov+default_base_moof")
                                               : QStringLiteral("+faststart")});
}

// Reads "key=value" lines of ffprobe for the first audio stream.
int ProbeValue(const QString& path, const QString& key) {
  QString out;
  TestEnv::Run(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                QStringLiteral("a:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=") + key,
                QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1:nokey=1"), path},
               &out);
  // Empty or non-numeric output gives 0, which the decoders treat as failure through the channels
  // <= 0 check.
  return out.trimmed().toInt();
}
}  // namespace

THourFiles ToneSplitAtHour(const THourTone& tone) { return {Recording(tone, true), Recording(tone, false)}; }

TDecoded DecodeWithFfmpegCli(const QString& path) {
  TDecoded decoded;
  decoded.rate = ProbeValue(path, QStringLiteral("sample_rate"));
  decoded.channels = ProbeValue(path, QStringLiteral("channels"));
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                QStringLiteral("-f"), QStringLiteral("f32le"), QStringLiteral("-")});
  // Closing stdin gives ffmpeg end of input at once instead of leaving it waiting on the pipe.
  ffmpeg.closeWriteChannel();
  QByteArray bytes;
  // Output is drained while the process runs, and again after it stops, until nothing is left, so
  // the pipe never fills and no trailing bytes are lost.
  while (ffmpeg.state() != QProcess::NotRunning || ffmpeg.bytesAvailable() > 0) {
    ffmpeg.waitForReadyRead(100);
    bytes += ffmpeg.readAllStandardOutput();
  }
  if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0 || decoded.channels <= 0) {
    decoded.error = QString::fromUtf8(ffmpeg.readAllStandardError());
    return decoded;
  }
  // Integer division drops any trailing partial float.
  decoded.samples.resize(size_t(bytes.size()) / sizeof(float));
  memcpy(decoded.samples.data(), bytes.constData(), decoded.samples.size() * sizeof(float));
  return decoded;
}

TDecoded DecodeWithGStreamer(const QString& path) {
  TDecoded decoded;
  decoded.rate = ProbeValue(path, QStringLiteral("sample_rate"));
  decoded.channels = ProbeValue(path, QStringLiteral("channels"));
  // GStreamer writes to a file in a fresh folder, which is then read whole.
  const QString raw = TestEnv::NewTempFolder(QStringLiteral("gst")) + QStringLiteral("/decoded.f32");
  QString err;
  const int code = TestEnv::Run(
      QStringLiteral("gst-launch-1.0"),
      {QStringLiteral("-q"), QStringLiteral("filesrc"), QStringLiteral("location=") + path,
       QStringLiteral("!"), QStringLiteral("qtdemux"), QStringLiteral("!"), QStringLiteral("aacparse"),
       QStringLiteral("!"), QStringLiteral("faad"), QStringLiteral("!"), QStringLiteral("audioconvert"),
       QStringLiteral("!"),
       // faad gives a mono stream two channels; the caps keep the file's own.
       QStringLiteral("audio/x-raw,format=F32LE,layout=interleaved,channels=%1").arg(decoded.channels),
       QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + raw},
      nullptr, &err);
  QFile file(raw);
  // The open fails when the pipeline produced no file.
  if (code != 0 || decoded.channels <= 0 || !file.open(QIODevice::ReadOnly)) {
    decoded.error = QStringLiteral("gst-launch-1.0: ") + err;
    return decoded;
  }
  const QByteArray bytes = file.readAll();
  decoded.samples.resize(size_t(bytes.size()) / sizeof(float));
  memcpy(decoded.samples.data(), bytes.constData(), decoded.samples.size() * sizeof(float));
  return decoded;
}

double MediaInfoSeconds(const QString& path) {
  QString out;
  if (TestEnv::Run(QStringLiteral("mediainfo"), {QStringLiteral("--Inform=Audio;%Duration%"), path}, &out) !=
      0)
    return -1;
  bool ok = false;
  const double milliseconds = out.trimmed().toDouble(&ok);
  // mediainfo reports milliseconds, e.g. 16032 becomes 16.032 s; output that is not a number gives
  // -1.
  return ok ? milliseconds / 1000.0 : -1;
}

TDecoded DecodeWithEngine(const QString& path) {
  TDecoded decoded;
  Audio::TError error = Audio::kOk;
  const std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::Open(path, false, error, decoded.error);
  // On failure, decoded.error holds the decoder's message, and rate and channels stay 0.
  if (!decoder) return decoded;
  decoded.rate = decoder->SampleRate();
  decoded.channels = decoder->Channels();
  // One block holds 4096 interleaved frames of every channel.
  std::vector<int16_t> block(4096 * size_t(decoded.channels));
  for (;;) {
    const int frames = decoder->Read(block.data(), 4096);
    // A negative count is a failure; zero is the end of the stream.
    if (frames < 0) {
      decoded.error = QStringLiteral("decoding failed");
      return decoded;
    }
    if (frames == 0) break;
    // Dividing by 32768 maps 16-bit samples into [-1, 1), e.g. -32768 becomes -1.0.
    for (size_t i = 0; i < size_t(frames) * decoded.channels; ++i)
      decoded.samples.push_back(block[i] / 32768.0f);
  }
  return decoded;
}
