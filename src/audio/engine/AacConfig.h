#pragma once
// Reads an MPEG-4 AudioSpecificConfig (the decoder setup stored in an MP4 esds box) far enough to know
// the format the AAC decoder will put out: sample rate (the SBR rate when HE-AAC is signalled in the
// config) and channel count. Only plain AAC-LC cores with an ordinary channel configuration are
// described; anything rarer gets no answer, so the caller asks the decoder itself.
#include <QByteArray>
#include <optional>

struct TAacOutput {
  int sampleRate = 0;
  int channels = 0;
};

std::optional<TAacOutput> ReadAacOutput(const QByteArray& audioSpecificConfig);
