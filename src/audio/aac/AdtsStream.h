#pragma once
// A raw AAC stream in ADTS frames (what some loggers write, also under an .m4a name) counted frame by
// frame: its exact length, never the estimate from the bit rate that players give for such streams.
// Plain C++, shared by the audio engine and the splitter.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TAdtsStream {
  int objectType = 0;  // 2 for AAC-LC
  int sampleRate = 0;  // of the AAC core (an SBR layer may double it when decoded)
  int channelConfiguration = 0;
  int64_t frames = 0;  // raw data blocks, 1024 core samples each
  // Byte offsets of the first and of the last few ADTS frames (for decoding the stream's edges).
  std::vector<int64_t> firstOffsets;
  std::vector<int64_t> lastOffsets;
};

// How many frame offsets of each edge TAdtsStream keeps.
inline constexpr int kAdtsEdgeFrames = 8;

// Counts the frames of the ADTS stream in the file, from its first frame (after an ID3v2 tag) up to
// the last whole frame whose header agrees with the first one; trailing bytes that are no frame (a
// tag, a cut-off frame) end the count. Nothing when the file does not start with an ADTS frame.
std::optional<TAdtsStream> ScanAdts(const std::string& path);
