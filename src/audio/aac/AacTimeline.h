#pragma once
// Where the sound of an AAC recording lies among its decoded samples. FFmpeg's timestamps already put 0
// at the first played sample when the container declares the encoder's priming (an MP4 edit list), and
// its stated length ends where the container says. Where it declares nothing (no edit list, a raw ADTS
// stream, FFmpeg's own fragmented MP4), the priming and the padding are measured from the decoded audio
// (EncoderDelay.h) and an ADTS stream's length is counted frame by frame. Plain C++ over FFmpeg, shared
// by the audio engine and the splitter so that both give a recording the same length.
#include <cstdint>
#include <optional>
#include <string>

struct TAacTimeline {
  int sampleRate = 0;  // of the decoded samples (an SBR layer's rate, not the core's)
  int channels = 0;    // decoded channels
  int frameSize = 0;   // decoded samples per packet
  // Decoded samples before the first played one that the container does not declare: FFmpeg's
  // timestamps are that much early.
  int64_t leadIn = 0;
  // Samples played from the first played one to the end of the sound.
  int64_t played = 0;
};

// Reads the recording's AAC stream: its first and last packets (decoded when the container leaves its
// edges undeclared) and, for ADTS, every frame header. Nothing, with the reason in `error`, for a file
// that holds no decodable AAC stream.
std::optional<TAacTimeline> ReadAacTimeline(const std::string& path, std::string& error);
