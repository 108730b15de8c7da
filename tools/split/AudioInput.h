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
  int sampleRate() const { return parameters()->sample_rate; }
  int channels() const { return parameters()->ch_layout.nb_channels; }
  // The length of one coded frame in the stream's time base (0 when the codec's frames vary).
  int64_t FrameDuration() const;

  // Whether a timestamp step of one sample is a whole number of time base units (so that sample
  // positions and timestamps convert both ways without rounding).
  bool TimestampsHoldSamples() const;
  // The sample position of a timestamp, counted from the first sample the recording plays (the
  // container's edit list or start time applied; encoder priming comes before 0).
  int64_t SamplePosition(int64_t timestamp) const;
  // A duration in samples.
  int64_t SampleCount(int64_t duration) const;
  // How many samples the recording plays, as its container states; -1 when it does not say.
  int64_t PlayedSamples() const;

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
