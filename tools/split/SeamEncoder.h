#pragma once
// FFmpeg's AAC-LC encoder, fed interleaved float samples a frame at a time. Packets come out with
// their timestamps in samples from the first sample fed; the encoder's own priming puts the first
// packet one frame before that. Used for a join's seam and for whole stretches encoded again.
#include <vector>

#include "audio/aac/AvOwners.h"
#include "audio/aac/Status.h"

class SeamEncoder {
 public:
  Status Open(int sampleRate, int channels, int64_t bitRate);
  int frameSize() const { return context_->frame_size; }
  // The stream's parameters for a container (valid after Open).
  const AVCodecParameters* parameters() const { return parameters_.get(); }

  // Encodes one frame (frameSize() samples per channel) and appends what the encoder gives back.
  Status Encode(const float* interleaved, std::vector<Packet>& packets);
  // Ends the stream and appends the packets still held.
  Status Flush(std::vector<Packet>& packets);

 private:
  Status Receive(std::vector<Packet>& packets);

  CodecContext context_;
  CodecParameters parameters_{avcodec_parameters_alloc()};
  Frame frame_{av_frame_alloc()};
  int64_t fed_ = 0;
};
