#pragma once
// The two splitter operations, both by stream copy (the audio is never decoded or re-encoded).
#include "SplitCommand.h"
#include "Status.h"

// Writes the source followed by every appended file, as one continuous stream. The appended files'
// encoder priming is dropped so each starts where the previous one ends.
Status JoinRecordings(const SplitCommand& command);

// Writes the stretch [start, end) seconds of the source. Whole coded frames are copied, from the one
// before the frame that holds `start` (the decoder needs it to rebuild that frame) to the frame that
// holds `end`; the container's edit list then trims the playback to exactly start..end.
Status CutRecording(const SplitCommand& command);
