#include "SeamlessJoin.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "AudioInput.h"
#include "AudioOutput.h"
#include "SeamEncoder.h"
#include "SeamSignal.h"
#include "audio/aac/FrameDecoder.h"

namespace {
// The first file's packets within this many frames of its end are held back for the seam.
constexpr int64_t kHeldFrames = 16;
// Frames encoded before the first kept one (so the encoder has settled) and after the last kept one
// (so it has heard what follows), then dropped.
constexpr int64_t kWarmUpFrames = 2;
constexpr int64_t kLookAheadFrames = 3;
// The second file's own first frames are its encoder's least faithful (it starts cold); the decoder's
// overlap into its first copied frame carries the difference, so copying resumes this many frames in.
constexpr int64_t kSecondSettleFrames = 8;
// A move of n samples is spread over 400·n samples: the sound stretches by well under half a percent.
constexpr int64_t kShiftSpread = 400;
// Samples decoded past the last one needed, for the interpolation's reach.
constexpr int64_t kInterpolationReach = 32;

// Where a file's sound ends: where its packets end, or earlier where its container says so.
int64_t SoundEnd(int64_t stated, int64_t packetsEnd) {
  return stated < 0 ? packetsEnd : std::min(stated, packetsEnd);
}

int64_t Modulo(int64_t value, int64_t divisor) {
  const int64_t rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

class Joiner {
 public:
  explicit Joiner(const SplitCommand& command) : command_(command) {}

  Status Run() {
    if (Status status = CopyFirst(); !status.ok()) return status;
    if (Status status = ReadSecondHead(); !status.ok()) return status;
    if (Status status = WriteStretch(); !status.ok()) return status;
    if (Status status = CopySecondRest(); !status.ok()) return status;
    return output_.Finish();
  }

 private:
  // Copies the first file's packets up to the stretch and decodes its last frames.
  Status CopyFirst();
  // Reads and decodes the second file's first frames, and places the stretch's end.
  Status ReadSecondHead();
  Status ReadSecondPacket();
  Status WriteStretch();
  Status CopySecondRest();

  Status Write(AVPacket* packet, int64_t position, int64_t duration) {
    packet->pts = packet->dts = position;
    packet->duration = duration;
    return output_.Write(packet);
  }
  // Where a packet of the second file plays in the join.
  int64_t JoinedPosition(int64_t secondPosition) const { return seam_ + shift_ + secondPosition; }
  size_t FrameValues() const { return size_t(frame_) * channels_; }

  const SplitCommand& command_;
  AudioOutput output_;
  int frame_ = 0;  // samples per coded frame
  int channels_ = 0;
  int rate_ = 0;
  int64_t bitRate_ = 0;

  // The join's timeline in samples: 0 is the first file's first played sample.
  int64_t seam_ = 0;          // where the first file's sound ends and the second's begins
  int64_t stretchStart_ = 0;  // the first re-encoded frame
  int64_t stretchEnd_ = 0;    // the first frame copied from the second file (or the join's end)
  int64_t encodedUntil_ = 0;  // the encoder is fed up to here
  int64_t shift_ = 0;         // how far the second file's copied frames sit from where it continues
  int64_t shiftLength_ = 0;   // over how many samples after the seam that move is spread
  bool firstCopied_ = false;  // some of the first file's packets are copied
  int64_t firstDecodedStart_ = 0;
  std::vector<float> firstDecoded_;

  AudioInput second_;
  FrameDecoder secondDecoder_;
  std::deque<Packet> secondHead_;     // pts in the second file's sample positions
  std::vector<float> secondDecoded_;  // from secondHead_.front() on
  int64_t secondStart_ = 0;           // position of the second file's first packet (its priming's start)
  int64_t secondStatedEnd_ = -1;      // the length its container states, if any
  int64_t secondEnd_ = -1;            // position where its sound ends, once known
  int64_t secondPacketsEnd_ = 0;      // where the packets read so far end
  bool secondAtEnd_ = false;
};

Status Joiner::CopyFirst() {
  AudioInput first;
  if (Status status = first.Open(command_.source); !status.ok()) return status;
  const AVCodecParameters* parameters = first.parameters();
  frame_ = first.frameSize();
  channels_ = first.channels();
  rate_ = first.sampleRate();
  bitRate_ = parameters->bit_rate;
  if (Status status = output_.Open(command_.out, parameters, AVRational{1, rate_}); !status.ok())
    return status;

  // Packets are held back while they lie near the end; without a stated length, the last few are.
  const int64_t played = first.PlayedSamples();
  std::deque<Packet> held;
  bool heldFromStart = true;
  bool any = false;
  int64_t firstStart = 0;
  int64_t lastEnd = 0;
  int64_t heldBytes = 0;
  for (;;) {
    Packet packet = NewPacket();
    bool atEnd = false;
    if (Status status = first.Read(packet.get(), atEnd); !status.ok()) return status;
    if (atEnd) break;
    const int64_t position = packet->pts;
    if (!any) firstStart = position;
    any = true;
    lastEnd = position + packet->duration;
    heldBytes += packet->size;
    held.push_back(std::move(packet));
    // The last packets read are always held, so a file that ends early still has its end at hand.
    for (;;) {
      const int64_t front = held.front()->pts;
      const bool nearEnd =
          int64_t(held.size()) <= kHeldFrames || (played >= 0 && front + kHeldFrames * frame_ > played);
      if (nearEnd) break;
      heldBytes -= held.front()->size;
      if (Status status = Write(held.front().get(), front, frame_); !status.ok()) return status;
      held.pop_front();
      heldFromStart = false;
    }
  }
  if (!any) return Status::Fail("\"" + command_.source + "\" no contiene audio");
  seam_ = SoundEnd(played, lastEnd);
  if (bitRate_ <= 0) bitRate_ = heldBytes * 8 * rate_ / (int64_t(held.size()) * frame_);

  // The stretch starts after the last frame whose overlap still lies within the first file's sound.
  // Every copied packet comes before it.
  stretchStart_ = heldFromStart ? firstStart : held.front()->pts + frame_;
  for (const Packet& packet : held)
    if (packet->pts + 2 * frame_ <= seam_) stretchStart_ = std::max(stretchStart_, packet->pts + frame_);

  FrameDecoder decoder;
  if (Status status = decoder.Open(parameters, {rate_, channels_, frame_}); !status.ok()) return status;
  for (const Packet& packet : held)
    if (packet->pts < seam_) decoder.Decode(packet.get(), firstDecoded_);
  firstDecodedStart_ = held.front()->pts;
  // A frame decoded without the one before it is incomplete, unless it opens the file.
  if (!heldFromStart) {
    firstDecoded_.erase(firstDecoded_.begin(),
                        firstDecoded_.begin() + std::min(FrameValues(), firstDecoded_.size()));
    firstDecodedStart_ += frame_;
  }

  firstCopied_ = !heldFromStart || stretchStart_ > firstStart;
  for (const Packet& packet : held) {
    if (packet->pts >= stretchStart_) break;
    if (Status status = Write(packet.get(), packet->pts, frame_); !status.ok()) return status;
  }
  return Status::Ok();
}

Status Joiner::ReadSecondPacket() {
  Packet packet = NewPacket();
  bool atEnd = false;
  if (Status status = second_.Read(packet.get(), atEnd); !status.ok()) return status;
  if (atEnd) {
    secondAtEnd_ = true;
    return Status::Ok();
  }
  secondPacketsEnd_ = packet->pts + packet->duration;
  secondDecoder_.Decode(packet.get(), secondDecoded_);
  secondHead_.push_back(std::move(packet));
  return Status::Ok();
}

Status Joiner::ReadSecondHead() {
  if (Status status = second_.Open(command_.last); !status.ok()) return status;
  if (Status status = secondDecoder_.Open(second_.parameters(), {rate_, channels_, frame_}); !status.ok())
    return status;
  while (secondHead_.size() < 2 && !secondAtEnd_)
    if (Status status = ReadSecondPacket(); !status.ok()) return status;
  if (secondHead_.empty()) return Status::Fail("\"" + command_.last + "\" no contiene audio");
  secondStart_ = secondHead_.front()->pts;
  secondStatedEnd_ = secondEnd_ = second_.PlayedSamples();

  // The second file's copied frames must fall on the first file's frame grid.
  const int64_t unshifted = seam_ + secondStart_;
  // When nothing of the first file is copied, the join's grid follows the second file's instead; its
  // first frame then lies wholly before the start, as priming.
  if (!firstCopied_) stretchStart_ = -frame_ - Modulo(-frame_ - unshifted, frame_);
  const int64_t offset = Modulo(stretchStart_ - unshifted, frame_);
  shift_ = offset >= frame_ / 2 ? offset - frame_ : offset;
  shiftLength_ = std::abs(shift_) * kShiftSpread;
  const int64_t copyFrom = seam_ + shiftLength_ + kSecondSettleFrames * frame_;
  const int64_t frames = (copyFrom - stretchStart_ + frame_ - 1) / frame_;
  stretchEnd_ = stretchStart_ + frames * frame_;
  encodedUntil_ = stretchEnd_ + kLookAheadFrames * frame_;

  const int64_t needed = encodedUntil_ - seam_ - shift_ + kInterpolationReach;
  while (!secondAtEnd_ && secondHead_.back()->pts + frame_ < needed)
    if (Status status = ReadSecondPacket(); !status.ok()) return status;
  if (secondAtEnd_) secondEnd_ = SoundEnd(secondStatedEnd_, secondPacketsEnd_);

  const bool tooShort = secondAtEnd_ && (secondHead_.back()->pts + frame_ < needed ||
                                         JoinedPosition(secondEnd_) <= stretchEnd_);
  if (tooShort) {
    // Too short to copy anything of: the whole second file is encoded again, right after the first.
    shift_ = 0;
    shiftLength_ = 0;
    stretchEnd_ = encodedUntil_ = std::max(seam_ + secondEnd_, stretchStart_);
    secondHead_.clear();
  }
  // Only the second file's played samples, from its first one on, are its sound.
  const size_t skip = size_t(std::max<int64_t>(-secondStart_, 0)) * channels_;
  secondDecoded_.erase(secondDecoded_.begin(),
                       secondDecoded_.begin() + std::min(skip, secondDecoded_.size()));
  if (secondEnd_ >= 0)
    secondDecoded_.resize(
        std::min(secondDecoded_.size(), size_t(std::max<int64_t>(secondEnd_, 0)) * channels_));
  return Status::Ok();
}

Status Joiner::WriteStretch() {
  SeamSignal signal(channels_, seam_, shift_, shiftLength_);
  signal.SetFirst(firstDecodedStart_, std::move(firstDecoded_));
  signal.SetSecond(std::move(secondDecoded_));

  SeamEncoder encoder;
  if (Status status = encoder.Open(rate_, channels_, bitRate_); !status.ok()) return status;
  if (encoder.frameSize() != frame_) return Status::Fail("el codificador AAC usa otro tamaño de cuadro");
  const int64_t from = stretchStart_ - kWarmUpFrames * frame_;
  std::vector<float> samples(FrameValues());
  std::vector<Packet> packets;
  for (int64_t position = from; position < encodedUntil_; position += frame_) {
    signal.Fill(position, frame_, samples.data());
    if (Status status = encoder.Encode(samples.data(), packets); !status.ok()) return status;
  }
  if (Status status = encoder.Flush(packets); !status.ok()) return status;
  for (const Packet& packet : packets) {
    const int64_t position = from + packet->pts;
    if (position < stretchStart_ || position >= stretchEnd_) continue;
    if (Status status = Write(packet.get(), position, std::min<int64_t>(frame_, stretchEnd_ - position));
        !status.ok())
      return status;
  }
  return Status::Ok();
}

Status Joiner::CopySecondRest() {
  // Packets past the stated length are padding.
  const int64_t limit = secondEnd_ >= 0 ? JoinedPosition(secondEnd_) : -1;
  Packet pending;
  auto add = [&](Packet packet) -> Status {
    packet->pts = packet->dts = JoinedPosition(packet->pts);
    if (packet->pts < stretchEnd_ || (limit >= 0 && packet->pts >= limit)) return Status::Ok();
    if (pending)
      if (Status status = Write(pending.get(), pending->pts, frame_); !status.ok()) return status;
    pending = std::move(packet);
    return Status::Ok();
  };
  while (!secondHead_.empty()) {
    if (Status status = add(std::move(secondHead_.front())); !status.ok()) return status;
    secondHead_.pop_front();
  }
  while (!secondAtEnd_) {
    Packet packet = NewPacket();
    if (Status status = second_.Read(packet.get(), secondAtEnd_); !status.ok()) return status;
    if (secondAtEnd_) break;
    secondPacketsEnd_ = packet->pts + packet->duration;
    if (Status status = add(std::move(packet)); !status.ok()) return status;
  }
  if (!pending) return Status::Ok();
  // The last frame plays only up to the second file's end, as in that file.
  const int64_t end = JoinedPosition(SoundEnd(secondStatedEnd_, secondPacketsEnd_));
  if (end <= pending->pts) return Status::Ok();
  return Write(pending.get(), pending->pts, std::min<int64_t>(frame_, end - pending->pts));
}
}  // namespace

Status JoinSeamlessly(const SplitCommand& command) { return Joiner(command).Run(); }
