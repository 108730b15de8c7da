/*
 * Opens a media file with FFmpeg, picks its best audio stream and hands out that stream's packets
 * with timestamps in samples, counted from the end of the lead-in. Raw ADTS AAC passes through the
 * aac_adtstoasc filter, and its first packet supplies the decoder config. For AAC, the rate,
 * channels, frame size, lead-in and played length may come from ReadAacTimeline instead of the
 * container. Open must come first: it reads and retimes the first packet into pending_, and Read
 * hands out queued packets before reading more. Open also chooses kind_, which is copy, AAC copy
 * or re-encode.
 */
#include "AudioInput.h"

#include <cstring>
#include <optional>

#include "audio/aac/AacTimeline.h"

namespace {
// Whether a timestamp step of one sample is a whole number of time base units (so that sample positions
// and timestamps convert both ways without rounding).
bool TimestampsHoldSamples(AVRational unit, int rate) {
  // With time base 1/48000 and rate 48000, 48000 % 48000 is 0, which is true. With 1/90000 and
  // 44100, 90000 % 44100 is 1800, which is false. The int64_t casts keep num*rate from
  // overflowing.
  return rate > 0 && unit.num > 0 && (int64_t(unit.den) % (int64_t(unit.num) * rate)) == 0;
}
}  // namespace

Status AudioInput::Open(const std::string& path) {
  path_ = path;
  AVFormatContext* raw = nullptr;
  if (const int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); rc < 0)
    return Status::Fail("no se pudo abrir \"" + path + "\": " + AvErrorText(rc));
  // context_ owns the context from here, so every later failure still closes it.
  context_.reset(raw);
  if (const int rc = avformat_find_stream_info(raw, nullptr); rc < 0)
    return Status::Fail("no se pudo leer el formato de \"" + path + "\": " + AvErrorText(rc));
  streamIndex_ = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (streamIndex_ < 0) return Status::Fail("\"" + path + "\" no contiene audio");
  // Discarded streams yield no packets, and ReadRaw also skips any other stream index.
  for (unsigned i = 0; i < raw->nb_streams; ++i)
    if (static_cast<int>(i) != streamIndex_) raw->streams[i]->discard = AVDISCARD_ALL;
  const AVCodecParameters* source = stream()->codecpar;
  parameters_.reset(avcodec_parameters_alloc());
  if (!parameters_ || avcodec_parameters_copy(parameters_.get(), source) < 0)
    return Status::Fail("memoria insuficiente para leer \"" + path + "\"");
  rate_ = source->sample_rate;
  channels_ = source->ch_layout.nb_channels;
  frameSize_ = source->frame_size;
  if (rate_ <= 0) return Status::Fail("\"" + path + "\" no indica la frecuencia de su audio");

  const bool aac = source->codec_id == AV_CODEC_ID_AAC;
  // Only the raw "aac" input format counts as ADTS, not AAC held in another container.
  const bool adts = aac && std::strcmp(raw->iformat->name, "aac") == 0;
  if (adts) {
    AVBSFContext* bsf = nullptr;
    if (av_bsf_alloc(av_bsf_get_by_name("aac_adtstoasc"), &bsf) < 0)
      return Status::Fail("no se puede convertir el flujo ADTS de \"" + path + "\"");
    adtsToMp4_.reset(bsf);
    avcodec_parameters_copy(bsf->par_in, source);
    bsf->time_base_in = stream()->time_base;
    if (const int rc = av_bsf_init(bsf); rc < 0)
      return Status::Fail("no se puede convertir el flujo ADTS de \"" + path + "\": " + AvErrorText(rc));
  }

  // The first packet: its timestamp tells whether the container declares the priming, and an ADTS
  // frame gives the decoder config an MP4 track needs.
  Packet first = NewPacket();
  bool atEnd = false;
  if (Status status = ReadRaw(first.get(), atEnd); !status.ok()) return status;
  if (atEnd) return Status::Fail("\"" + path + "\" no contiene audio");
  if (adts) {
    size_t size = 0;
    // The filter attaches the decoder config to its output as new-extradata side data. That data
    // is zero-padded into parameters_ and then dropped from the packet.
    const uint8_t* config = av_packet_get_side_data(first.get(), AV_PKT_DATA_NEW_EXTRADATA, &size);
    if (!config || size == 0) return Status::Fail("el flujo ADTS de \"" + path + "\" no describe su formato");
    parameters_->extradata = static_cast<uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!parameters_->extradata) return Status::Fail("memoria insuficiente para leer \"" + path + "\"");
    std::memcpy(parameters_->extradata, config, size);
    parameters_->extradata_size = static_cast<int>(size);
    av_packet_free_side_data(first.get());
  }

  // The stated length is converted to samples, and -1 means unknown. For example, duration 90000
  // in 1/90000 at rate 48000 gives 48000. ADTS durations are never trusted.
  const int64_t stated = stream()->duration != AV_NOPTS_VALUE && stream()->duration > 0 && !adts
                             ? av_rescale_q(stream()->duration, stream()->time_base, AVRational{1, rate_})
                             : -1;
  played_ = stated;
  const int64_t start = stream()->start_time == AV_NOPTS_VALUE ? 0 : stream()->start_time;
  // The timeline file is read when the first packet does not start before start_time or has no
  // timestamp, or when the stream is ADTS. Its values then override those from the container.
  if (aac && (adts || first->pts == AV_NOPTS_VALUE || first->pts >= start)) {
    std::string error;
    const std::optional<TAacTimeline> timeline = ReadAacTimeline(path, error);
    if (!timeline) return Status::Fail(error);
    rate_ = timeline->sampleRate;
    channels_ = timeline->channels;
    frameSize_ = timeline->frameSize;
    leadIn_ = timeline->leadIn;
    played_ = timeline->played;
  }
  // The first packet is retimed before queuing, because Read hands queued packets out unchanged.
  if (Status status = Retime(first.get()); !status.ok()) return status;
  pending_.push_back(std::move(first));

  // Plain AAC copy needs 1024-sample frames, a rate the timeline left unchanged, and a time base
  // that holds samples exactly. Any other AAC is re-encoded.
  if (!aac)
    kind_ = StreamKind::Copy;
  else if (frameSize_ == 1024 && rate_ == source->sample_rate &&
           TimestampsHoldSamples(stream()->time_base, rate_))
    kind_ = StreamKind::CopyAac;
  else
    kind_ = StreamKind::Reencode;
  return Status::Ok();
}

void AudioInput::SeekBefore(int64_t position) {
  // A raw ADTS stream has no index: it is read from its start, which is exact and still fast.
  if (adtsToMp4_) return;
  const int64_t start = stream()->start_time == AV_NOPTS_VALUE ? 0 : stream()->start_time;
  // This inverts Retime. At rate 48000, time base 1/48000, start 0 and leadIn 2112, position 0
  // seeks to 2112. AVSEEK_FLAG_BACKWARD lands at or before that point.
  const int64_t timestamp =
      start + av_rescale_q(position + leadIn_, AVRational{1, rate_}, stream()->time_base);
  // A failed seek leaves the reading position where it was, which only costs reading time.
  if (av_seek_frame(context_.get(), streamIndex_, timestamp, AVSEEK_FLAG_BACKWARD) >= 0) pending_.clear();
}

Status AudioInput::Read(AVPacket* packet, bool& atEnd) {
  atEnd = false;
  // Packets queued by Open come first; they are retimed already.
  if (pending_.empty()) return ReadNext(packet, atEnd);
  av_packet_unref(packet);
  av_packet_move_ref(packet, pending_.front().get());
  pending_.pop_front();
  return Status::Ok();
}

Status AudioInput::ReadNext(AVPacket* packet, bool& atEnd) {
  // At the end the status is OK and the packet is left untouched, not retimed.
  if (Status status = ReadRaw(packet, atEnd); !status.ok() || atEnd) return status;
  return Retime(packet);
}

Status AudioInput::ReadRaw(AVPacket* packet, bool& atEnd) {
  atEnd = false;
  for (;;) {
    av_packet_unref(packet);
    // The loop repeats only to skip packets of other streams.
    const int rc = av_read_frame(context_.get(), packet);
    if (rc == AVERROR_EOF) {
      atEnd = true;
      return Status::Ok();
    }
    if (rc < 0) return Status::Fail("error al leer \"" + path_ + "\": " + AvErrorText(rc));
    if (packet->stream_index != streamIndex_) continue;
    if (!adtsToMp4_) return Status::Ok();
    if (const int rc = av_bsf_send_packet(adtsToMp4_.get(), packet); rc < 0)
      return Status::Fail("\"" + path_ + "\" tiene un cuadro ADTS dañado: " + AvErrorText(rc));
    if (const int rc = av_bsf_receive_packet(adtsToMp4_.get(), packet); rc < 0)
      return Status::Fail("\"" + path_ + "\" tiene un cuadro ADTS dañado: " + AvErrorText(rc));
    return Status::Ok();
  }
}

Status AudioInput::Retime(AVPacket* packet) {
  // A missing pts falls back to dts, and if both are missing, reading fails.
  if (packet->pts == AV_NOPTS_VALUE) packet->pts = packet->dts;
  if (packet->pts == AV_NOPTS_VALUE)
    return Status::Fail("\"" + path_ + "\" tiene paquetes de audio sin marca de tiempo");
  const int64_t start = stream()->start_time == AV_NOPTS_VALUE ? 0 : stream()->start_time;
  const AVRational samples{1, rate_};
  // With time base 1/48000, rate 48000, start 0 and leadIn 2112, pts 2112 becomes 0 and pts 3136
  // becomes 1024. dts is set equal to pts.
  packet->pts = packet->dts = av_rescale_q(packet->pts - start, stream()->time_base, samples) - leadIn_;
  // A missing duration falls back to frameSize_. When that is also 0 the packet is refused.
  packet->duration =
      packet->duration > 0 ? av_rescale_q(packet->duration, stream()->time_base, samples) : frameSize_;
  if (packet->duration <= 0) return Status::Fail("\"" + path_ + "\" tiene paquetes de audio sin duración");
  return Status::Ok();
}
