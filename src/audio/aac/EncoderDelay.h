#pragma once
// An AAC encoder starts every stream with priming (samples that play before the first one it was given)
// and ends it with padding. Most MP4 writers declare both in an edit list; where the container declares
// nothing (no edit list, a raw ADTS stream), they are measured here from the decoded audio: the priming
// decodes to near silence, followed by the first sound the encoder heard. Plain C++, shared by the audio
// engine and the splitter, so both count a recording's samples alike.
#include <cstdint>
#include <vector>

// How many frames of a stream's start and end the measures look at; decode at least this many.
inline constexpr int kDelayMeasureFrames = 6;

// `samples`: interleaved decoded samples from the stream's first packet on (at least
// kDelayMeasureFrames frames when the stream has them). The samples before the first one the encoder
// heard, or -1 when the sound there is too quiet to tell or the lead-in is longer than any encoder's.
int64_t MeasureLeadIn(const std::vector<float>& samples, int channels, int frameSize);

// `samples`: interleaved decoded samples that end with the stream's last packet. The samples after the
// last one the encoder heard, or -1 when the sound there is too quiet to tell or the tail is longer than
// any encoder's padding.
int64_t MeasureTailOut(const std::vector<float>& samples, int channels, int frameSize);
