/*
 * Finds cuts in interleaved 16-bit frames fed in blocks. Add tracks each run of near-zero frames
 * and keeps the mean squares of the last around_ frames in a ring. EndRun holds a run that is long
 * enough inside [from_, to_) and had sound before it. Decide then counts it once the around_
 * frames after it are loud enough.
 */
#include "proof/CutSearch.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kFullScale = 32768.0;
}

TCutSearch::TCutSearch(int channels, int64_t from, int64_t to, int64_t minimumRun, int around,
                       double aroundDb)
    : channels_(std::max(1, channels)),
      from_(from),
      to_(to),
      minimumRun_(std::max<int64_t>(1, minimumRun)),
      around_(int(std::clamp<int64_t>(around, 1, minimumRun_))),
      aroundMeanSquare_(std::pow(10.0, aroundDb / 10.0)),
      recent_(size_t(around_), 0.0) {}

void TCutSearch::Add(const int16_t* samples, int frames) {
  for (int f = 0; f < frames; ++f, ++frame_) {
    const int16_t* at = samples + size_t(f) * size_t(channels_);
    bool silent = true;
    double square = 0;
    for (int c = 0; c < channels_; ++c) {
      silent = silent && at[c] >= -1 && at[c] <= 1;
      const double value = at[c] / kFullScale;
      square += value * value;
    }
    square /= channels_;
    if (silent) {
      if (runLength_ == 0) {
        runStart_ = frame_;
        // The level before a run is judged once, at its first frame, while the ring still holds
        // exactly the around_ frames before it; a run starting before around_ frames have passed
        // never has sound before it.
        runSoundBefore_ = frame_ >= around_ && recentSum_ / around_ >= aroundMeanSquare_;
      }
      ++runLength_;
    } else if (runLength_ > 0) {
      EndRun();
    }
    // When a loud frame has just ended a run, EndRun set pending_ above, so that frame is the
    // first one summed after the run.
    if (pending_) {
      afterSum_ += square;
      if (++afterCount_ == around_) Decide();
    }
    recentSum_ += square - recent_[recentNext_];
    recent_[recentNext_] = square;
    recentNext_ = (recentNext_ + 1) % recent_.size();
  }
}

// A run that ends before the level after an earlier one is known cannot be long enough to count: the
// minimum run is never shorter than the stretch around it.
void TCutSearch::EndRun() {
  // Only the part of the run inside [from_, to_) counts toward the minimum; a run wholly outside
  // gives zero or less.
  const int64_t inside = std::min(runStart_ + runLength_, to_) - std::max(runStart_, from_);
  if (runSoundBefore_ && inside >= minimumRun_ && !pending_) {
    pending_ = true;
    pendingStart_ = runStart_;
    pendingLength_ = runLength_;
    afterSum_ = 0;
    afterCount_ = 0;
  }
  runLength_ = 0;
}

void TCutSearch::Decide() {
  pending_ = false;
  if (afterSum_ / around_ < aroundMeanSquare_) return;
  // Every accepted cut raises count_, but only the first one's start and length are kept.
  if (count_++ == 0) {
    firstStart_ = pendingStart_;
    firstLength_ = pendingLength_;
  }
}
