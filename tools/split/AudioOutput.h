#pragma once
// One audio stream written packet by packet. The file is written under a hidden scratch name in the
// destination's folder (".NAME.PID.partial") and only renamed to the destination when complete; a
// failure, an early end or an ending signal removes it.
#include <string>

#include "audio/aac/AvOwners.h"
#include "audio/aac/Status.h"

class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput();

  // `timeBase` is the time base of the packets that Write will receive.
  Status Open(const std::string& destination, const AVCodecParameters* parameters, AVRational timeBase);
  // Writes one packet (pts/dts/duration in the Open time base); side data is dropped.
  Status Write(AVPacket* packet);
  // Completes the file and puts it in place.
  Status Finish();

 private:
  void Abandon();

  std::string destination_;
  std::string staging_;
  OutputContext context_;
  AVRational inputTimeBase_{1, 1};
  bool headerWritten_ = false;
};
