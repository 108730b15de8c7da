/*
 * Implements one stream's state under its mutex, converting the engine's byte positions to decoder
 * frames by dividing by BytesPerFrame (2 bytes per 16-bit sample times the channel count). Render
 * is the pull path: it reads frames, restarts looping streams, collects syncs whose conditions
 * were met, scales samples by the current volume and records peak levels. Callbacks are collected
 * under the lock but run only after it is released, so a sync proc may call back into the channel
 * without deadlocking on the non-recursive mutex. A volume slide is not stepped; its value is
 * interpolated from an elapsed timer whenever it is read.
 */
#include "audio/engine/AudioChannel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// rate_ and channels_ are declared before decoder_, so they are initialised from the decoder
// argument before it is moved into decoder_.
TAudioChannel::TAudioChannel(Audio::THandle handle, std::unique_ptr<TAudioDecoder> decoder, uint32_t flags,
                             int device)
    : handle_(handle),
      device_(device),
      rate_(decoder->SampleRate()),
      channels_(decoder->Channels()),
      decoder_(std::move(decoder)),
      flags_(flags) {}

int64_t TAudioChannel::LengthBytes() const {
  std::lock_guard guard(lock_);
  return decoder_->LengthFrames() * BytesPerFrame();
}

int64_t TAudioChannel::PositionBytes() const {
  std::lock_guard guard(lock_);
  // Example: stereo at decoded frame 48000 is 192000 bytes; with 16384 bytes still held by the
  // output, 175616 is reported. The clamp keeps it at 0 just after a rewind, before the latency is
  // cleared or updated.
  const int64_t decoded = decoder_->PositionFrames() * BytesPerFrame();
  return std::max<int64_t>(0, decoded - latency_.load());
}

bool TAudioChannel::SetPositionBytes(int64_t position) {
  std::lock_guard guard(lock_);
  if (position < 0) return false;
  // The byte position is truncated to a whole frame: 1003 bytes in stereo (4 bytes per frame)
  // seeks to frame 250. The stored latency refers to data from before the seek, so it is zeroed
  // until SetOutputLatencyBytes is called again.
  if (!decoder_->Seek(position / BytesPerFrame())) return false;
  latency_.store(0);
  return true;
}

bool TAudioChannel::AtEnd() const {
  std::lock_guard guard(lock_);
  return decoder_->PositionFrames() >= decoder_->LengthFrames();
}

int TAudioChannel::GetData(void* buffer, int length) {
  std::lock_guard guard(lock_);
  const int frames = decoder_->Read(static_cast<int16_t*>(buffer), length / BytesPerFrame());
  // End of data, zero frames and a decoding failure (-1) all become -1; a length shorter than one
  // frame asks for 0 frames and so also returns -1.
  return frames <= 0 ? -1 : frames * BytesPerFrame();
}

uint32_t TAudioChannel::Flags() const {
  std::lock_guard guard(lock_);
  return flags_;
}

uint32_t TAudioChannel::SetFlags(uint32_t flags, uint32_t mask) {
  std::lock_guard guard(lock_);
  // Only the loop bit can be changed; any other bit in mask is ignored, so flags such as the
  // decode-only flag keep the values given at creation.
  mask &= Audio::kSampleLoop;
  flags_ = (flags_ & ~mask) | (flags & mask);
  return flags_;
}

float TAudioChannel::VolumeLocked() const {
  if (slideMs_ <= 0) return volume_;
  // Linear interpolation: sliding from 0.2 to 1.0 over 1000 ms gives 0.2 + 0.8 * 0.25 = 0.4 after
  // 250 ms; once the time has passed, done stays at 1 and the target is returned.
  const double done = std::min(1.0, static_cast<double>(slideClock_.elapsed()) / slideMs_);
  return static_cast<float>(slideFrom_ + (volume_ - slideFrom_) * done);
}

float TAudioChannel::Volume() const {
  std::lock_guard guard(lock_);
  return VolumeLocked();
}

void TAudioChannel::SetVolume(float value) {
  std::lock_guard guard(lock_);
  volume_ = std::clamp(value, 0.0f, 1.0f);
  // Setting slideMs_ to 0 cancels a running slide; Render also requires slideMs_ > 0, so the
  // cancelled slide never fires its slide sync.
  slideMs_ = 0;
}

void TAudioChannel::SlideVolume(float target, int timeMs) {
  std::lock_guard guard(lock_);
  if (timeMs <= 0) {
    volume_ = std::clamp(target, 0.0f, 1.0f);
    slideMs_ = 0;
    return;
  }
  // Starting from the interpolated value means retargeting in the middle of a slide continues from
  // where the volume is, without a jump.
  slideFrom_ = VolumeLocked();
  volume_ = std::clamp(target, 0.0f, 1.0f);
  slideMs_ = timeMs;
  slideClock_.start();
  slideSyncPending_ = true;
}

bool TAudioChannel::IsSliding() const {
  std::lock_guard guard(lock_);
  return slideMs_ > 0 && slideClock_.elapsed() < slideMs_;
}

Audio::THandle TAudioChannel::AddSync(Audio::THandle sync, int type, int64_t param, Audio::TSyncProc proc) {
  std::lock_guard guard(lock_);
  syncs_.push_back({sync, type, param, std::move(proc)});
  return sync;
}

bool TAudioChannel::RemoveSync(Audio::THandle sync) {
  std::lock_guard guard(lock_);
  const auto it =
      std::find_if(syncs_.begin(), syncs_.end(), [sync](const TSync& s) { return s.handle == sync; });
  if (it == syncs_.end()) return false;
  syncs_.erase(it);
  return true;
}

void TAudioChannel::CollectSyncs(int type, int64_t from, int64_t to, TPending& pending) const {
  for (const TSync& sync : syncs_) {
    if (sync.type != type) continue;
    // Position syncs match the half-open byte range [from, to), so a byte position falls into
    // exactly one read. Example: stereo, 1024 frames read from 0 give [0, 4096); a sync at 4096
    // waits for the next read.
    if (type == Audio::kSyncPos && !(sync.param >= from && sync.param < to)) continue;
    // The proc is copied, so it can run after the lock is released even if RemoveSync erases the
    // sync in between.
    pending.emplace_back(sync.handle, sync.proc);
  }
}

void TAudioChannel::Fire(const TPending& pending) const {
  for (const auto& [sync, proc] : pending)
    if (proc) proc(sync, handle_);
}

TAudioChannel::TRender TAudioChannel::Render(char* out, int length, bool applyVolume) {
  TRender result;
  TPending pending;
  int peakLeft = 0;
  int peakRight = 0;
  {
    std::lock_guard guard(lock_);
    const int frameBytes = BytesPerFrame();
    // A length that is not a whole number of frames is truncated; the trailing bytes of out are
    // left unwritten.
    const int wanted = length / frameBytes;
    auto* samples = reinterpret_cast<int16_t*>(out);
    int done = 0;
    bool wrapped = false;
    while (done < wanted) {
      const int64_t before = decoder_->PositionFrames() * frameBytes;
      const int got = decoder_->Read(samples + static_cast<size_t>(done) * channels_, wanted - done);
      if (got > 0) {
        CollectSyncs(Audio::kSyncPos, before, before + static_cast<int64_t>(got) * frameBytes, pending);
        done += got;
        continue;
      }
      // End of the data: a looping stream starts again (once per render, so an empty file cannot spin).
      if ((flags_ & Audio::kSampleLoop) && !wrapped && decoder_->Seek(0)) {
        wrapped = true;
        // A looping stream fires its end syncs on each wrap, regardless of position.
        CollectSyncs(Audio::kSyncEnd, 0, 0, pending);
        continue;
      }
      // End syncs of a non-looping stream are not collected here; ended lets the caller fire them
      // later through FireEnd.
      result.ended = true;
      break;
    }
    result.bytes = done * frameBytes;

    const float volume = VolumeLocked();
    const size_t count = static_cast<size_t>(done) * channels_;
    for (size_t i = 0; i < count; ++i) {
      const int magnitude = std::abs(static_cast<int>(samples[i]));
      // Samples are interleaved, so with two channels odd indices belong to the right channel.
      // Peaks are measured before the volume is applied.
      int& peak = (channels_ == 2 && (i & 1)) ? peakRight : peakLeft;
      peak = std::max(peak, magnitude);
      if (applyVolume && volume < 1.0f) samples[i] = static_cast<int16_t>(std::lround(samples[i] * volume));
    }
    if (channels_ == 1) peakRight = peakLeft;

    // The slide sync can only fire while Render is being called; resetting slideMs_ here also ends
    // the slide for IsSliding.
    if (slideSyncPending_ && slideMs_ > 0 && slideClock_.elapsed() >= slideMs_) {
      slideSyncPending_ = false;
      slideMs_ = 0;
      CollectSyncs(Audio::kSyncSlide, 0, 0, pending);
    }
  }
  // Left peak in the low 16 bits, right in the high: left 1000 and right 20000 give 0x4E2003E8.
  // The cap of 32768 covers abs(-32768) and fits in 16 bits.
  level_.store(static_cast<uint32_t>(std::min(peakLeft, 32768)) |
               (static_cast<uint32_t>(std::min(peakRight, 32768)) << 16));
  Fire(pending);
  return result;
}

void TAudioChannel::FireEnd() {
  TPending pending;
  {
    std::lock_guard guard(lock_);
    CollectSyncs(Audio::kSyncEnd, 0, 0, pending);
  }
  level_.store(0);
  Fire(pending);
}
