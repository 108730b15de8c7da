#include "audio/aac/AacTimeline.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "audio/aac/AdtsStream.h"
#include "audio/aac/EncoderDelay.h"
#include "audio/aac/FrameDecoder.h"

namespace {
// Packets read from a seek point near the end, more than the tail's measure needs: the first one decoded
// only primes the decoder (a frame is completed by the one before it).
constexpr int kTailPackets = kDelayMeasureFrames + 1;

class TStreamReader {
 public:
  bool Open(const std::string& path, std::string& error) {
    AVFormatContext* raw = nullptr;
    if (const int rc = avformat_open_input(&raw, path.c_str(), nullptr, nullptr); rc < 0) {
      error = "no se pudo abrir \"" + path + "\": " + AvErrorText(rc);
      return false;
    }
    context_.reset(raw);
    if (const int rc = avformat_find_stream_info(raw, nullptr); rc < 0) {
      error = "no se pudo leer el formato de \"" + path + "\": " + AvErrorText(rc);
      return false;
    }
    index_ = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index_ < 0 || stream()->codecpar->codec_id != AV_CODEC_ID_AAC) {
      error = "\"" + path + "\" no contiene audio AAC";
      return false;
    }
    for (unsigned i = 0; i < raw->nb_streams; ++i)
      if (static_cast<int>(i) != index_) raw->streams[i]->discard = AVDISCARD_ALL;
    return true;
  }

  AVFormatContext* context() const { return context_.get(); }
  const AVStream* stream() const { return context_->streams[index_]; }
  bool IsAdts() const { return std::strcmp(context_->iformat->name, "aac") == 0; }

  // The next packet of the stream, or nothing at its end.
  Packet Next() {
    Packet packet = NewPacket();
    while (av_read_frame(context_.get(), packet.get()) >= 0) {
      if (packet->stream_index == index_) return packet;
      av_packet_unref(packet.get());
    }
    return nullptr;
  }

  // A timestamp of the stream as a sample position at `rate`, from FFmpeg's 0.
  int64_t Samples(int64_t timestamp, int rate) const {
    const int64_t start = stream()->start_time == AV_NOPTS_VALUE ? 0 : stream()->start_time;
    return av_rescale_q(timestamp - start, stream()->time_base, AVRational{1, rate});
  }

 private:
  InputContext context_;
  int index_ = -1;
};

// Decodes the packets into interleaved samples; the first `warmUp` frames are dropped.
bool DecodeAll(const AVCodecParameters* parameters, const std::deque<Packet>& packets, size_t warmUp,
               TDecodedForm& form, std::vector<float>& samples) {
  FrameDecoder decoder;
  if (!decoder.Open(parameters, form).ok()) return false;
  for (const Packet& packet : packets) decoder.Decode(packet.get(), samples);
  form = decoder.form();
  if (!form.Known()) return false;
  const size_t drop = std::min(samples.size(), warmUp * size_t(form.frameSize) * form.channels);
  samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(drop));
  return true;
}

// The last packets of the stream (up to kTailPackets), read from a seek point near `end` (a sample
// position at `rate`); `packetsEnd` is where the last one ends.
std::deque<Packet> LastPackets(TStreamReader& reader, int64_t end, const TDecodedForm& form,
                               const std::optional<TAdtsStream>& adts, int64_t& packetsEnd) {
  if (adts) {
    av_seek_frame(reader.context(), -1, adts->lastOffsets.front(), AVSEEK_FLAG_BYTE);
  } else {
    const int64_t from = std::max<int64_t>(end - int64_t(kTailPackets + 2) * form.frameSize, 0);
    const AVStream* stream = reader.stream();
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    av_seek_frame(reader.context(), stream->index,
                  start + av_rescale_q(from, AVRational{1, form.rate}, stream->time_base),
                  AVSEEK_FLAG_BACKWARD);
  }
  std::deque<Packet> last;
  packetsEnd = 0;
  while (Packet packet = reader.Next()) {
    if (packet->pts == AV_NOPTS_VALUE) packet->pts = packet->dts;
    if (!adts && packet->pts != AV_NOPTS_VALUE)
      packetsEnd = reader.Samples(packet->pts, form.rate) + form.frameSize;
    last.push_back(std::move(packet));
    if (last.size() > size_t(kTailPackets)) last.pop_front();
  }
  return last;
}
}  // namespace

std::optional<TAacTimeline> ReadAacTimeline(const std::string& path, std::string& error) {
  TStreamReader reader;
  if (!reader.Open(path, error)) return std::nullopt;
  const AVCodecParameters* parameters = reader.stream()->codecpar;
  std::optional<TAdtsStream> adts;
  if (reader.IsAdts()) {
    adts = ScanAdts(path);
    if (!adts) {
      error = "\"" + path + "\" no es un flujo ADTS legible";
      return std::nullopt;
    }
  }

  // The head: its first packet's timestamp tells whether the container declares the priming.
  std::deque<Packet> head;
  while (head.size() < size_t(kDelayMeasureFrames))
    if (Packet packet = reader.Next()) {
      if (packet->pts == AV_NOPTS_VALUE) packet->pts = packet->dts;
      head.push_back(std::move(packet));
    } else {
      break;
    }
  TDecodedForm form;
  std::vector<float> headSamples;
  if (head.empty() || !DecodeAll(parameters, head, 0, form, headSamples)) {
    error = "\"" + path + "\" no contiene audio AAC que se pueda decodificar";
    return std::nullopt;
  }
  TAacTimeline timeline;
  timeline.sampleRate = form.rate;
  timeline.channels = form.channels;
  timeline.frameSize = form.frameSize;
  const bool firstTimed = !adts && head.front()->pts != AV_NOPTS_VALUE;
  const bool leadInDeclared = firstTimed && reader.Samples(head.front()->pts, form.rate) < 0;
  if (!leadInDeclared) {
    const int64_t measured = MeasureLeadIn(headSamples, form.channels, form.frameSize);
    // Silent air at the start hides the priming: one frame, the most common priming, is assumed.
    timeline.leadIn = measured >= 0 ? measured : form.frameSize;
  }

  // The end: stated by an MP4 container that declares the priming (without an edit list a container's
  // length runs to its last packet's end, the padding included), counted for ADTS.
  const AVStream* stream = reader.stream();
  const int64_t stated = stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && !adts
                             ? av_rescale_q(stream->duration, stream->time_base, AVRational{1, form.rate})
                             : -1;
  int64_t packetsEnd = 0;
  const std::deque<Packet> last = LastPackets(reader, stated, form, adts, packetsEnd);
  if (adts) packetsEnd = adts->frames * 1024 * form.rate / adts->sampleRate;
  // A file cut short holds no packets where its container says it ends: that end stands (the decoder
  // finds out where the data stops).
  const bool cutShort = !adts && last.empty();
  const bool endDeclared = stated >= 0 && (cutShort || (leadInDeclared && stated < packetsEnd));
  int64_t end = endDeclared ? stated : packetsEnd;
  if (!endDeclared) {
    std::vector<float> tailSamples;
    TDecodedForm tailForm = form;
    if (DecodeAll(parameters, last, last.size() > 1 ? 1 : 0, tailForm, tailSamples)) {
      const int64_t tail = MeasureTailOut(tailSamples, form.channels, form.frameSize);
      // Silent air at the end hides the padding: the stream plays to its last packet's end.
      if (tail > 0) end -= tail;
    }
  }
  timeline.played = std::max<int64_t>(end - timeline.leadIn, 0);
  return timeline;
}
