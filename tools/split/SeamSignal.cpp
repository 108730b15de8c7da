/*
 * Builds the samples around a seam between two decoded buffers. Positions before seam_ read the
 * first buffer, placed from firstStart_, and later positions read the second buffer, placed from
 * seam_. After the seam, the read position slides back by shift_ over shiftLength_ samples,
 * interpolating fractional positions with a windowed sinc, so the second buffer ends up delayed by
 * shift_. Positions outside either buffer read as silence.
 */
#include "SeamSignal.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {
// Half the length of the interpolation kernel, in samples.
constexpr int kHalfTaps = 16;

// Blackman-windowed sinc, the weight of a sample `distance` samples away from the read position.
double Kernel(double distance) {
  if (std::abs(distance) >= kHalfTaps) return 0.0;
  // The limit of sin(x)/x at zero.
  if (distance == 0.0) return 1.0;
  const double x = std::numbers::pi * distance;
  // The phase runs from 0 at -kHalfTaps to 2π at +kHalfTaps, so the window is 0 at both edges and
  // 1 at the centre.
  const double phase = std::numbers::pi * (distance / kHalfTaps + 1.0);
  const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
  return std::sin(x) / x * window;
}
}  // namespace

SeamSignal::SeamSignal(int channels, int64_t seam, int64_t shift, int64_t shiftLength)
    : channels_(channels), seam_(seam), shift_(shift), shiftLength_(shiftLength) {}

void SeamSignal::SetFirst(int64_t position, std::vector<float> samples) {
  firstStart_ = position;
  first_ = std::move(samples);
}

void SeamSignal::SetSecond(std::vector<float> samples) { second_ = std::move(samples); }

int64_t SeamSignal::SecondEnd() const { return seam_ + shift_ + int64_t(second_.size()) / channels_; }

float SeamSignal::Continuous(int64_t position, int channel) const {
  const bool inFirst = position < seam_;
  const std::vector<float>& samples = inFirst ? first_ : second_;
  const int64_t index = inFirst ? position - firstStart_ : position - seam_;
  if (index < 0 || index >= int64_t(samples.size()) / channels_) return 0.0f;
  return samples[size_t(index) * channels_ + channel];
}

float SeamSignal::ContinuousAt(double position, int channel) const {
  const double whole = std::floor(position);
  const double fraction = position - whole;
  const auto base = int64_t(whole);
  // A whole position reads its sample directly, with no filtering.
  if (fraction == 0.0) return Continuous(base, channel);
  double sum = 0.0;
  // 32 taps, from base-15 to base+16. Close to the seam, the sum mixes samples of both buffers.
  for (int k = 1 - kHalfTaps; k <= kHalfTaps; ++k)
    sum += Continuous(base + k, channel) * Kernel(fraction - k);
  return float(sum);
}

void SeamSignal::Fill(int64_t position, int count, float* out) const {
  for (int i = 0; i < count; ++i) {
    const int64_t x = position + i;
    const int64_t afterSeam = x - seam_;
    for (int c = 0; c < channels_; ++c) {
      float& sample = out[size_t(i) * channels_ + c];
      if (afterSeam < 0) {
        sample = Continuous(x, c);
      } else if (afterSeam >= shiftLength_) {
        sample = Continuous(x - shift_, c);
      } else {
        // The move grows along half a cosine: no jump in position or in speed at either end.
        const double progress =
            (1.0 - std::cos(std::numbers::pi * double(afterSeam) / double(shiftLength_))) / 2;
        sample = ContinuousAt(double(x) - double(shift_) * progress, c);
      }
    }
  }
}
