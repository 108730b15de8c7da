#pragma once
// Describes the audio of an MP4/M4A file from its boxes alone, without building a decoding index: the
// format the decoder will put out and the track's length once its edit list is applied. It answers
// only for files whose structure it has checked end to end (one complete movie box, a single AAC
// audio track whose sample tables agree with each other and whose chunks lie inside the media data,
// an edit list that declares the encoder's priming); for anything else it gives no answer and the
// caller opens the file with the decoder.
#include <QString>
#include <cstdint>
#include <optional>

struct TMp4Audio {
  int sampleRate = 0;        // of the decoded samples
  int channels = 0;          // decoded channels
  int64_t lengthFrames = 0;  // decoded frames, after the edit list
};

std::optional<TMp4Audio> ReadMp4Audio(const QString& path);
