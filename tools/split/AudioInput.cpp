#include "AudioInput.h"

Status AudioInput::Open(const std::string& path) {
  path_ = path;
  AVFormatContext* raw = nullptr;
  if (const int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); rc < 0)
    return Status::Fail("no se pudo abrir \"" + path + "\": " + AvErrorText(rc));
  context_.reset(raw);
  if (const int rc = avformat_find_stream_info(raw, nullptr); rc < 0)
    return Status::Fail("no se pudo leer el formato de \"" + path + "\": " + AvErrorText(rc));
  streamIndex_ = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (streamIndex_ < 0) return Status::Fail("\"" + path + "\" no contiene audio");
  for (unsigned i = 0; i < raw->nb_streams; ++i)
    if (static_cast<int>(i) != streamIndex_) raw->streams[i]->discard = AVDISCARD_ALL;
  return Status::Ok();
}

int64_t AudioInput::FrameDuration() const {
  const AVCodecParameters* params = parameters();
  if (params->frame_size <= 0 || params->sample_rate <= 0) return 0;
  return av_rescale_q(params->frame_size, AVRational{1, params->sample_rate}, timeBase());
}

bool AudioInput::TimestampsHoldSamples() const {
  const AVRational unit = timeBase();
  const int rate = sampleRate();
  return rate > 0 && unit.num > 0 && (int64_t(unit.den) % (int64_t(unit.num) * rate)) == 0;
}

int64_t AudioInput::SamplePosition(int64_t timestamp) const {
  const int64_t start = stream()->start_time == AV_NOPTS_VALUE ? 0 : stream()->start_time;
  return av_rescale_q(timestamp - start, timeBase(), AVRational{1, sampleRate()});
}

int64_t AudioInput::SampleCount(int64_t duration) const {
  return av_rescale_q(duration, timeBase(), AVRational{1, sampleRate()});
}

int64_t AudioInput::PlayedSamples() const {
  const int64_t duration = stream()->duration;
  if (duration == AV_NOPTS_VALUE || duration <= 0) return -1;
  return av_rescale_q(duration, timeBase(), AVRational{1, sampleRate()});
}

void AudioInput::SeekBefore(int64_t timestamp) {
  // A failed seek leaves the reading position where it was, which only costs reading time.
  av_seek_frame(context_.get(), streamIndex_, timestamp, AVSEEK_FLAG_BACKWARD);
}

Status AudioInput::Read(AVPacket* packet, bool& atEnd) {
  atEnd = false;
  for (;;) {
    av_packet_unref(packet);
    const int rc = av_read_frame(context_.get(), packet);
    if (rc == AVERROR_EOF) {
      atEnd = true;
      return Status::Ok();
    }
    if (rc < 0) return Status::Fail("error al leer \"" + path_ + "\": " + AvErrorText(rc));
    if (packet->stream_index != streamIndex_) continue;
    if (packet->pts == AV_NOPTS_VALUE) packet->pts = packet->dts;
    if (packet->pts == AV_NOPTS_VALUE)
      return Status::Fail("\"" + path_ + "\" tiene paquetes de audio sin marca de tiempo");
    if (packet->duration <= 0) packet->duration = FrameDuration();
    if (packet->duration <= 0) return Status::Fail("\"" + path_ + "\" tiene paquetes de audio sin duracion");
    return Status::Ok();
  }
}
