#pragma once
// Decodes the coded frames of one AAC stream one packet at a time, into interleaved float samples.
// Nothing is skipped: every packet gives exactly one frame, the one its timestamp places (the caller
// decides what priming or padding to leave out).
#include <vector>

#include "audio/aac/AvOwners.h"
#include "audio/aac/Status.h"

// What one decoded frame looks like.
struct TDecodedForm {
  int rate = 0;
  int channels = 0;
  int frameSize = 0;  // samples per channel
  bool Known() const { return frameSize > 0; }
  bool operator==(const TDecodedForm&) const = default;
};

class FrameDecoder {
 public:
  // `expected` is the form every frame must have; left empty, the first decoded frame sets it.
  Status Open(const AVCodecParameters* parameters, TDecodedForm expected = {});

  // Appends the packet's frame to `samples`. A packet that does not decode to one frame of the form adds
  // silence instead (once the form is known), as a player conceals a damaged frame, so later positions
  // stay in place; the answer is then false.
  bool Decode(const AVPacket* packet, std::vector<float>& samples);

  const TDecodedForm& form() const { return form_; }

 private:
  bool AppendFrame(std::vector<float>& samples);

  CodecContext context_;
  Frame frame_{av_frame_alloc()};
  TDecodedForm form_;
};
