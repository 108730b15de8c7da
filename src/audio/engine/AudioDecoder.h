#pragma once
// Decodes one audio file into interleaved signed 16-bit PCM at the file's own sample rate, reading the
// file as it goes (never the whole file in memory). Positions are in frames (one sample per channel);
// seeking is sample-accurate. The length comes from the container, so knowing it costs no decoding;
// for MP4 the decoding context itself opens on the first read or seek. Not thread-safe: the owner
// serialises every call (the engine's channel lock does).
#include <QString>
#include <cstdint>
#include <memory>

#include "audio/engine/AudioTypes.h"

class TAudioDecoder {
 public:
  // Opens a file; on failure returns null and fills the engine error code and the library's text.
  static std::unique_ptr<TAudioDecoder> Open(const QString& path, bool mono, Audio::TError& error,
                                             QString& errorText);
  ~TAudioDecoder();
  TAudioDecoder(const TAudioDecoder&) = delete;
  TAudioDecoder& operator=(const TAudioDecoder&) = delete;

  int SampleRate() const;
  int Channels() const;
  int64_t LengthFrames() const;
  int64_t PositionFrames() const;

  // Moves to a frame in [0, LengthFrames]; false (position unchanged) when the file refuses.
  bool Seek(int64_t frame);
  // Reads up to maxFrames frames into out; 0 at the end of the stream, -1 when decoding fails.
  int Read(int16_t* out, int maxFrames);

  // Packets the codec refused as damaged so far (they are skipped, as a player on air would).
  int DamagedPackets() const;
  // The most frames one packet has decoded to so far (the codec's frame, 1024 for AAC); 0 before any.
  int LargestFrame() const;

 private:
  struct TImpl;
  explicit TAudioDecoder(std::unique_ptr<TImpl> impl);
  std::unique_ptr<TImpl> impl_;
};
