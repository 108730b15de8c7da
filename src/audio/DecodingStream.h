#pragma once
// A decoding stream on the no-sound device, owned for the length of one pass over a file (cue search,
// waveform sampling). Handle() is 0 when the file does not open; the engine's error code tells why.
#include <QString>

#include "audio/engine/AudioEngine.h"

class TDecodingStream {
 public:
  TDecodingStream(const QString& fileName, uint32_t flags) {
    Audio::Init(Audio::kNoSoundDevice, Audio::kDefaultFrequency, Audio::kInitMono);
    Audio::SetDevice(Audio::kNoSoundDevice);
    handle_ = Audio::StreamCreateFile(fileName, flags);
  }
  ~TDecodingStream() {
    if (handle_) Audio::StreamFree(handle_);
  }
  TDecodingStream(const TDecodingStream&) = delete;
  TDecodingStream& operator=(const TDecodingStream&) = delete;

  Audio::THandle Handle() const { return handle_; }

 private:
  Audio::THandle handle_ = 0;
};
