#include "Reencode.h"

#include <algorithm>

#include "AudioOutput.h"
#include "Messages.h"
#include "SeamEncoder.h"
#include "audio/aac/FrameDecoder.h"

namespace {
// Frames decoded before a stretch's first sample, so that the decoder's overlap and an SBR layer's
// state are whole when its sound starts.
constexpr int64_t kLeadFrames = 4;

// The bit rate of the new stream: about 1.45 bits per sample and channel, at most 64 kbit/s per channel.
int64_t BitRate(int rate, int channels) { return std::min<int64_t>(64000, 2 * int64_t(rate)) * channels; }

// Gathers samples into the encoder's frames and writes what it gives back. The first `lead` samples
// play before the stream's start (the edit list trims them, with the encoder's priming).
class TStretchWriter {
 public:
  TStretchWriter(AudioOutput& output, SeamEncoder& encoder, int channels, int64_t lead)
      : output_(output), encoder_(encoder), channels_(channels), lead_(lead) {}

  Status Add(const float* samples, int64_t count) {
    const size_t frameValues = size_t(encoder_.frameSize()) * channels_;
    for (int64_t i = 0; i < count; ++i) {
      pending_.insert(pending_.end(), samples + i * channels_, samples + (i + 1) * channels_);
      ++fed_;
      if (pending_.size() == frameValues) {
        if (Status status = Encode(); !status.ok()) return status;
      }
    }
    return Status::Ok();
  }

  // Encodes what is left (the last frame filled with silence) and writes every packet up to the end.
  Status Finish() {
    if (!pending_.empty()) {
      pending_.resize(size_t(encoder_.frameSize()) * channels_, 0.0f);
      if (Status status = Encode(); !status.ok()) return status;
    }
    if (Status status = encoder_.Flush(packets_); !status.ok()) return status;
    return WritePackets();
  }

  // The samples the stream plays.
  int64_t total() const { return fed_ - lead_; }

 private:
  Status Encode() {
    Status status = encoder_.Encode(pending_.data(), packets_);
    pending_.clear();
    if (!status.ok()) return status;
    return WritePackets();
  }

  Status WritePackets() {
    const int64_t frame = encoder_.frameSize();
    for (Packet& packet : packets_) {
      const int64_t position = packet->pts - lead_;
      if (position >= total()) continue;  // padding past the end
      packet->pts = packet->dts = position;
      packet->duration = std::min(frame, total() - position);
      if (Status status = output_.Write(packet.get()); !status.ok()) return status;
    }
    packets_.clear();
    return Status::Ok();
  }

  AudioOutput& output_;
  SeamEncoder& encoder_;
  int channels_;
  int64_t lead_;
  std::vector<float> pending_;
  std::vector<Packet> packets_;
  int64_t fed_ = 0;
};

// The stretch's end in samples, -1 when nothing says where the recording's sound ends.
int64_t StretchEnd(const TStretch& stretch) {
  const int64_t played = stretch.input->PlayedSamples();
  return stretch.to >= 0 && (played < 0 || stretch.to < played) ? stretch.to : played;
}

int64_t Modulo(int64_t value, int64_t divisor) {
  const int64_t rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

// Decodes one stretch and hands its samples to the writer.
Status AddStretch(const TStretch& stretch, const TDecodedForm& form, TStretchWriter& writer) {
  AudioInput& input = *stretch.input;
  const int64_t from = std::max<int64_t>(stretch.from, 0);
  const int64_t to = StretchEnd(stretch);
  FrameDecoder decoder;
  if (Status status = decoder.Open(input.parameters(), form); !status.ok()) return status;
  input.SeekBefore(from - kLeadFrames * form.frameSize);
  Packet packet = NewPacket();
  std::vector<float> samples;
  for (;;) {
    bool atEnd = false;
    if (Status status = input.Read(packet.get(), atEnd); !status.ok()) return status;
    if (atEnd) break;
    const int64_t position = packet->pts;
    if (to >= 0 && position >= to) break;
    if (position + packet->duration <= from - kLeadFrames * form.frameSize) continue;
    samples.clear();
    decoder.Decode(packet.get(), samples);
    const int64_t count = int64_t(samples.size()) / form.channels;
    const int64_t first = std::max<int64_t>(from - position, 0);
    const int64_t last = to >= 0 ? std::min(count, to - position) : count;
    if (last > first)
      if (Status status = writer.Add(samples.data() + first * form.channels, last - first); !status.ok())
        return status;
  }
  return Status::Ok();
}
}  // namespace

Status EncodeStretches(const std::string& out, const std::vector<TStretch>& stretches) {
  const AudioInput& first = *stretches.front().input;
  const TDecodedForm form{first.sampleRate(), first.channels(), first.frameSize()};
  SeamEncoder encoder;
  if (Status status = encoder.Open(form.rate, form.channels, BitRate(form.rate, form.channels)); !status.ok())
    return status;
  AudioOutput output;
  if (Status status = output.Open(out, encoder.parameters(), AVRational{1, form.rate}); !status.ok())
    return status;
  // The sound before a stretch that starts after the recording's start is encoded too, as much as puts
  // the stream's end on a frame boundary: a join that continues this clip then copies the next one's
  // frames where they belong, with no move (JoinSeamlessly).
  int64_t length = 0;
  for (const TStretch& stretch : stretches)
    length = length >= 0 && StretchEnd(stretch) >= 0 ? length + StretchEnd(stretch) - stretch.from : -1;
  const TStretch& opening = stretches.front();
  const int64_t lead = length >= 0 ? Modulo(-length, encoder.frameSize()) : 0;
  const bool led = opening.from >= lead;
  TStretchWriter writer(output, encoder, form.channels, led ? lead : 0);
  std::vector<TStretch> encoded = stretches;
  if (led) encoded.front().from -= lead;
  for (const TStretch& stretch : encoded)
    if (Status status = AddStretch(stretch, form, writer); !status.ok()) return status;
  if (writer.total() == 0) return Status::Fail("el tramo pedido no contiene audio");
  if (Status status = writer.Finish(); !status.ok()) return status;
  if (Status status = output.Finish(); !status.ok()) return status;
  const char* profile = avcodec_profile_name(first.parameters()->codec_id, first.parameters()->profile);
  Report(std::string(kNotePrefix) + "el audio " + (profile ? profile : "AAC") +
         " se codificó de nuevo como AAC-LC a " + std::to_string(form.rate) + " Hz, " +
         std::to_string(form.channels) + (form.channels == 1 ? " canal" : " canales"));
  return Status::Ok();
}
