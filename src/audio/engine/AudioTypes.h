#pragma once
// Handles, flags, states and error codes of the audio engine. The numbers are those the player and
// its callers pass and compare, so they stay fixed.
#include <cstdint>
#include <functional>

namespace Audio {
using THandle = uint32_t;  // 0 = none

inline constexpr int kNoSoundDevice = 0;
inline constexpr int kDefaultDevice = -1;
inline constexpr int kDefaultFrequency = 44100;

// Init flags.
inline constexpr uint32_t kInitMono = 2;

// Stream and channel flags.
inline constexpr uint32_t kSampleMono = 2;
inline constexpr uint32_t kSampleLoop = 4;
inline constexpr uint32_t kStreamPrescan = 0x20000;
inline constexpr uint32_t kStreamDecode = 0x200000;

// ChannelIsActive results.
enum TActive : int { kActiveStopped = 0, kActivePlaying = 1, kActiveStalled = 2, kActivePaused = 3 };

// Sync types.
enum TSyncType : int { kSyncPos = 0, kSyncEnd = 2, kSyncSlide = 5 };

// Attributes.
enum TAttribute : int { kAttribVolume = 2 };

// Error codes; BassErrorName (audio/AudioUtils.h) gives their names.
enum TError : int {
  kOk = 0,
  kErrorMem = 1,
  kErrorFileOpen = 2,
  kErrorDriver = 3,
  kErrorHandle = 5,
  kErrorFormat = 6,
  kErrorPosition = 7,
  kErrorInit = 8,
  kErrorStart = 9,
  kErrorAlready = 14,
  kErrorIllType = 19,
  kErrorIllParam = 20,
  kErrorDevice = 23,
  kErrorNoPlay = 24,
  kErrorNotFile = 27,
  kErrorNotAvail = 37,
  kErrorDecode = 38,
  kErrorFileForm = 41,
  kErrorCodec = 44,
  kErrorEnded = 45,
  kErrorUnknown = -1,
};

// A sync callback: the sync's handle and the channel's. Called on an engine thread, never while the
// engine holds a lock, so it may call back into the engine.
using TSyncProc = std::function<void(THandle sync, THandle channel)>;
}  // namespace Audio
