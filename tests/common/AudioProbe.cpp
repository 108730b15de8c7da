/*
 * Decodes an audio file with FFmpeg to report its stated length and where it is loud. ProbeAudio
 * opens the file, takes its best audio stream, decodes every packet and feeds each sample to 10 ms
 * RMS windows; consecutive loud windows grow one TLoudStretch. Any failure sets error and leaves
 * readable false. Bridged then merges stretches that short gaps split.
 */
#include "AudioProbe.h"

#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include "audio/aac/AvOwners.h"

namespace {

// Loudness windows of 10 ms; a window is loud when its RMS is above about -26 dBFS.
constexpr double kWindowSeconds = 0.01;
constexpr double kLoudRms = 0.05;

// Reads only the first channel: plane 0 with step 1 when planar, every nb_channels-th value when
// packed. Formats other than float and 16-bit read as silence.
double SampleAt(const AVFrame* frame, int index) {
  const auto format = AVSampleFormat(frame->format);
  const int step = av_sample_fmt_is_planar(format) ? 1 : frame->ch_layout.nb_channels;
  const uint8_t* first = frame->extended_data[0];
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_FLT:
      return reinterpret_cast<const float*>(first)[index * step];
    case AV_SAMPLE_FMT_S16:
      return reinterpret_cast<const int16_t*>(first)[index * step] / 32768.0;
    default:
      return 0.0;
  }
}
}  // namespace

TAudioFacts ProbeAudio(const QString& path) {
  TAudioFacts facts;
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0) {
    facts.error = QStringLiteral("cannot open");
    return facts;
  }
  InputContext format(raw);
  if (avformat_find_stream_info(raw, nullptr) < 0) {
    facts.error = QStringLiteral("no stream info");
    return facts;
  }
  const int index = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) {
    facts.error = QStringLiteral("no audio");
    return facts;
  }
  const AVStream* stream = raw->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  CodecContext decoder(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(decoder.get(), stream->codecpar);
  if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
    facts.error = QStringLiteral("no decoder");
    return facts;
  }
  // Container duration in AV_TIME_BASE units; 0 when unknown.
  facts.seconds = raw->duration > 0 ? raw->duration / double(AV_TIME_BASE) : 0.0;

  const int rate = stream->codecpar->sample_rate;
  // Samples per window, e.g. 160 at 16 kHz, never below 1.
  const int window = std::max(1, int(rate * kWindowSeconds));
  long long position = 0;  // samples played so far
  double sum = 0.0;
  int inWindow = 0;
  bool inLoud = false;
  auto addSample = [&](double value) {
    sum += value * value;
    if (++inWindow < window) return;
    const bool loud = std::sqrt(sum / inWindow) > kLoudRms;
    // position is the current sample's index, so a 160-sample window completed at position 159
    // started at 0 s.
    const double windowStart = double(position + 1 - inWindow) / rate;
    // A loud window after a quiet one opens a stretch; each further loud window moves its end, and
    // a trailing partial window is never judged.
    if (loud && !inLoud) facts.loud.push_back({windowStart, windowStart + kWindowSeconds});
    if (loud) facts.loud.back().to = windowStart + kWindowSeconds;
    inLoud = loud;
    sum = 0.0;
    inWindow = 0;
  };

  Packet packet(av_packet_alloc());
  Frame frame(av_frame_alloc());
  auto drain = [&] {
    while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      for (int i = 0; i < frame->nb_samples; ++i, ++position) addSample(SampleAt(frame.get(), i));
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(raw, packet.get()) >= 0) {
    // Packets of other streams are skipped; frames are drained after each accepted packet.
    if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) == 0) drain();
    av_packet_unref(packet.get());
  }
  // A null packet flushes the decoder's buffered frames.
  avcodec_send_packet(decoder.get(), nullptr);
  drain();
  facts.readable = position > 0;
  if (!facts.readable) facts.error = QStringLiteral("no samples decoded");
  return facts;
}

std::vector<TLoudStretch> Bridged(const std::vector<TLoudStretch>& loud, double maxGap) {
  std::vector<TLoudStretch> bridged;
  for (const TLoudStretch& stretch : loud) {
    if (!bridged.empty() && stretch.from - bridged.back().to < maxGap)
      bridged.back().to = stretch.to;
    else
      bridged.push_back(stretch);
  }
  return bridged;
}
