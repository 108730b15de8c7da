#pragma once
// Stretches of recordings decoded and encoded again, end to end, as one AAC-LC stream at their rate and
// channels. For AAC whose frames cannot be copied into a clip that every reader plays alike: HE-AAC
// (SBR, and v2 with parametric stereo). Readers place such frames differently after a cut (FFmpeg skips
// an edit list's priming at the core rate, GStreamer at the output rate), and no HE-AAC encoder is at
// hand to continue one across a join; AAC-LC at the decoded rate and channels is read alike everywhere.
#include <string>
#include <vector>

#include "AudioInput.h"
#include "audio/aac/Status.h"

struct TStretch {
  AudioInput* input = nullptr;  // opened, all of one rate and channel count
  int64_t from = 0;             // samples of the played timeline
  int64_t to = -1;              // -1: to the end of the sound
};

// Writes the stretches one after the other to `out`, with nothing missing, repeated or silent between
// them.
Status EncodeStretches(const std::string& out, const std::vector<TStretch>& stretches);
