#pragma once
// The splitter's join: the first recording followed by the last. Two recordings of different formats
// (codec, profile, rate or channels) are refused. AAC-LC recordings are joined seamlessly (the frames
// across the seam are encoded again); HE-AAC recordings are decoded and encoded again whole as AAC-LC
// (Reencode.h); any other format is joined by plain stream copy, with a warning that the seam may be heard.
#include "SplitCommand.h"
#include "audio/aac/Status.h"

Status JoinRecordings(const SplitCommand& command);
