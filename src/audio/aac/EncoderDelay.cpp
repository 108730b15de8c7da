#include "audio/aac/EncoderDelay.h"

#include <algorithm>
#include <cmath>

namespace {
// The longest priming and padding encoders write, in frames (FDK's HE-AAC v2 primes 3.5 frames).
constexpr int64_t kMaxLeadInFrames = 4;
constexpr int64_t kMaxTailOutFrames = 2;
// Below this peak (-40 dBFS) the stretch is taken for silent air: its edge cannot be told.
constexpr float kAudiblePeak = 0.01f;
// The first and last sounds are the first and last samples above this share of the stretch's peak; the
// codec's noise before the first sound (its pre-echo) stays well below it.
constexpr float kEdgeShare = 0.1f;

float Loudest(const std::vector<float>& samples, int channels, int64_t frame) {
  float peak = 0.0f;
  for (int c = 0; c < channels; ++c)
    peak = std::max(peak, std::abs(samples[static_cast<size_t>(frame) * channels + c]));
  return peak;
}

// The threshold of the edge for this stretch, or a negative value when it is too quiet to tell.
float EdgeThreshold(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float value : samples) peak = std::max(peak, std::abs(value));
  return peak < kAudiblePeak ? -1.0f : peak * kEdgeShare;
}
}  // namespace

int64_t MeasureLeadIn(const std::vector<float>& samples, int channels, int frameSize) {
  if (channels <= 0 || frameSize <= 0) return -1;
  const float threshold = EdgeThreshold(samples);
  if (threshold < 0) return -1;
  const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
  const int64_t limit = std::min(frames, kMaxLeadInFrames * frameSize + 1);
  for (int64_t frame = 0; frame < limit; ++frame)
    if (Loudest(samples, channels, frame) > threshold) return frame;
  return -1;
}

int64_t MeasureTailOut(const std::vector<float>& samples, int channels, int frameSize) {
  if (channels <= 0 || frameSize <= 0) return -1;
  const float threshold = EdgeThreshold(samples);
  if (threshold < 0) return -1;
  const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
  const int64_t limit = std::min(frames, kMaxTailOutFrames * frameSize + 1);
  for (int64_t tail = 0; tail < limit; ++tail)
    if (Loudest(samples, channels, frames - 1 - tail) > threshold) return tail;
  return -1;
}
