#pragma once
// One stream of the engine: its decoder, position, flags, volume (with slides), levels and syncs.
// Callers on any thread use it under its own lock; the output on the engine thread pulls PCM through
// Render. Syncs are fired after the lock is released.
#include <QElapsedTimer>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/engine/AudioDecoder.h"
#include "audio/engine/AudioTypes.h"

class TAudioChannel {
 public:
  TAudioChannel(Audio::THandle handle, std::unique_ptr<TAudioDecoder> decoder, uint32_t flags, int device);

  Audio::THandle Handle() const { return handle_; }
  int Device() const { return device_; }
  bool IsDecodeOnly() const { return (flags_ & Audio::kStreamDecode) != 0; }
  int SampleRate() const { return rate_; }
  int Channels() const { return channels_; }
  int BytesPerFrame() const { return channels_ * 2; }

  int64_t LengthBytes() const;
  // The position being heard: decoded bytes minus what the output still holds.
  int64_t PositionBytes() const;
  bool SetPositionBytes(int64_t position);
  bool AtEnd() const;
  int GetData(void* buffer, int length);

  uint32_t Flags() const;
  uint32_t SetFlags(uint32_t flags, uint32_t mask);

  float Volume() const;
  void SetVolume(float value);
  void SlideVolume(float target, int timeMs);
  bool IsSliding() const;

  Audio::TActive Active() const { return active_.load(); }
  void SetActive(Audio::TActive state) { active_.store(state); }
  uint32_t Level() const { return level_.load(); }
  void ClearLevel() { level_.store(0); }
  void SetOutputLatencyBytes(int64_t bytes) { latency_.store(bytes); }

  Audio::THandle AddSync(Audio::THandle sync, int type, int64_t param, Audio::TSyncProc proc);
  bool RemoveSync(Audio::THandle sync);

  struct TRender {
    int bytes = 0;
    bool ended = false;  // the stream ended without looping
  };
  // Fills out with up to length bytes of the next PCM (volume applied when asked), updating levels and
  // firing position syncs, end syncs of a loop and the slide sync.
  TRender Render(char* out, int length, bool applyVolume);
  // Fires the end syncs once the output has played the last byte.
  void FireEnd();

 private:
  struct TSync {
    Audio::THandle handle;
    int type;
    int64_t param;
    Audio::TSyncProc proc;
  };
  using TPending = std::vector<std::pair<Audio::THandle, Audio::TSyncProc>>;
  void CollectSyncs(int type, int64_t from, int64_t to, TPending& pending) const;
  void Fire(const TPending& pending) const;
  float VolumeLocked() const;

  const Audio::THandle handle_;
  const int device_;
  const int rate_;
  const int channels_;
  mutable std::mutex lock_;
  std::unique_ptr<TAudioDecoder> decoder_;
  uint32_t flags_;
  float volume_ = 1.0f;
  float slideFrom_ = 1.0f;
  int slideMs_ = 0;  // 0 = no slide running
  QElapsedTimer slideClock_;
  bool slideSyncPending_ = false;
  std::vector<TSync> syncs_;
  std::atomic<Audio::TActive> active_{Audio::kActiveStopped};
  std::atomic<uint32_t> level_{0};
  std::atomic<int64_t> latency_{0};
};
