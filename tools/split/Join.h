#pragma once
// The splitter's join: the first recording followed by the last. Two recordings of different formats
// (codec, profile, rate or channels) are refused. AAC-LC recordings are joined seamlessly (the frames
// across the seam are encoded again); any other format is joined by plain stream copy.
#include "SplitCommand.h"
#include "Status.h"

Status JoinRecordings(const SplitCommand& command);
