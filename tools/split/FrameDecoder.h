#pragma once
// Decodes the coded frames of one AAC stream one packet at a time, into interleaved float samples.
// Nothing is skipped: every packet gives exactly one frame, the one its timestamp places (the caller
// decides what priming or padding to leave out).
#include <vector>

#include "AvOwners.h"
#include "Status.h"

class FrameDecoder {
 public:
  Status Open(const AVCodecParameters* parameters, int frameSize);

  // Appends the packet's frame to `samples`. A packet that does not decode to one frame of the stream's
  // announced form adds silence instead, as a player conceals a damaged frame, so later positions stay
  // in place; the answer is then false.
  bool Decode(const AVPacket* packet, std::vector<float>& samples);

 private:
  bool AppendFrame(std::vector<float>& samples) const;

  CodecContext context_;
  Frame frame_{av_frame_alloc()};
  int frameSize_ = 0;
  int channels_ = 0;
  int rate_ = 0;
};
