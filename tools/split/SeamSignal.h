#pragma once
// The audio around the seam of a join, as it must sound: the first recording up to the seam, then the
// second from its first played sample. When the second recording's frames cannot sit exactly where it
// continues (its frame grid is offset from the first's), the join moves it by `shift` samples (at most
// half a frame); that move is spread over `shiftLength` samples after the seam, read at fractional
// positions, so the sound only stretches by a fraction of a percent instead of clicking.
#include <cstdint>
#include <vector>

class SeamSignal {
 public:
  SeamSignal(int channels, int64_t seam, int64_t shift, int64_t shiftLength);

  // Decoded samples (interleaved) of the first recording from `position` on; those at or after the
  // seam are not used.
  void SetFirst(int64_t position, std::vector<float> samples);
  // Decoded samples (interleaved) of the second recording from its first played sample on.
  void SetSecond(std::vector<float> samples);
  // How far the second recording's samples reach, in joined positions.
  int64_t SecondEnd() const;

  // `count` joined samples from `position` on, interleaved, into `out`; silence where neither
  // recording reaches.
  void Fill(int64_t position, int count, float* out) const;

 private:
  // The two recordings end to end, unshifted: the first before the seam, the second from it.
  float Continuous(int64_t position, int channel) const;
  float ContinuousAt(double position, int channel) const;

  int channels_;
  int64_t seam_;
  int64_t shift_;
  int64_t shiftLength_;
  int64_t firstStart_ = 0;
  std::vector<float> first_;
  std::vector<float> second_;
};
