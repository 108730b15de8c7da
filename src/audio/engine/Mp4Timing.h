#pragma once
// Reads the timing boxes of an MP4 file (movie time scale and one track's edit list) by walking the box
// headers, without touching the sample tables. Lets a player know a track's edited length cheaply.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct TMp4Edit {
  int64_t duration = 0;   // in the movie time scale
  int64_t mediaTime = 0;  // in the track's time scale; -1 for an empty edit
  int rateInteger = 1;
  int rateFraction = 0;
};

struct TMp4Timing {
  uint32_t movieTimeScale = 0;
  bool fragmented = false;           // movie fragments may extend the tracks
  bool compositionOffsets = false;   // the track has a ctts table
  std::vector<TMp4Edit> edits;       // empty when the track has no edit list
};

// The timing of the track with the given id; nothing when the file or that track cannot be read.
std::optional<TMp4Timing> ReadMp4Timing(const QString& path, uint32_t trackId);
