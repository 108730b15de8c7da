#pragma once
// One recording opened for reading: its audio stream's packets, in file order, untouched.
#include <string>

#include "AvOwners.h"
#include "Status.h"

class AudioInput {
 public:
  Status Open(const std::string& path);

  const std::string& path() const { return path_; }
  const AVCodecParameters* parameters() const { return stream()->codecpar; }
  AVRational timeBase() const { return stream()->time_base; }
  // The length of one coded frame in the stream's time base (0 when the codec's frames vary).
  int64_t FrameDuration() const;

  // Moves to the last packet that starts at or before `timestamp`; stays put when that is impossible.
  void SeekBefore(int64_t timestamp);
  // Next packet of the audio stream, with pts and duration always set. `atEnd` turns true instead at the end.
  Status Read(AVPacket* packet, bool& atEnd);

 private:
  const AVStream* stream() const { return context_->streams[streamIndex_]; }

  std::string path_;
  InputContext context_;
  int streamIndex_ = -1;
};
