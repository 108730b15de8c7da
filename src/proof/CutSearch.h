#pragma once
// Looks for cuts in decoded audio, fed block by block: runs of digital silence (every sample of every
// channel within one step of zero) of at least a minimum length, with sound on both sides of them (the
// RMS of the stretch just before and just after is at least a level), that lie inside a stretch of the
// clip. A pause that fades out, or that stays at a low level, is not a cut.
#include <cstddef>
#include <cstdint>
#include <vector>

class TCutSearch {
 public:
  // Frames are counted from the clip's start; a run counts when at least minimumRun of its frames lie in
  // [from, to). around: how many frames on each side must sound (at most minimumRun); aroundDb: the level
  // they must reach.
  TCutSearch(int channels, int64_t from, int64_t to, int64_t minimumRun, int around, double aroundDb);

  void Add(const int16_t* samples, int frames);

  int Count() const { return count_; }
  // The first cut found: its first frame and its length in frames.
  int64_t FirstStart() const { return firstStart_; }
  int64_t FirstLength() const { return firstLength_; }

 private:
  void EndRun();
  void Decide();

  int channels_;
  int64_t from_, to_, minimumRun_;
  int around_;
  double aroundMeanSquare_;
  int64_t frame_ = 0;  // the next frame's number

  // The last `around` frames' mean squares, for the level before a run.
  std::vector<double> recent_;
  std::size_t recentNext_ = 0;
  double recentSum_ = 0;

  int64_t runStart_ = 0, runLength_ = 0;
  bool runSoundBefore_ = false;
  // A run long enough, waiting for the level after it.
  bool pending_ = false;
  int64_t pendingStart_ = 0, pendingLength_ = 0;
  double afterSum_ = 0;
  int afterCount_ = 0;

  int count_ = 0;
  int64_t firstStart_ = 0, firstLength_ = 0;
};
