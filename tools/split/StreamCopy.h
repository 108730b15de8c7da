#pragma once
// The splitter's cuts, and the join of formats whose seam cannot be encoded again.
#include "SplitCommand.h"
#include "audio/aac/Status.h"

// Writes the source followed by the last file, packets end to end, for formats whose seam cannot be
// encoded again. The last file's encoder priming is dropped so it starts where the first one ends; its
// first frame then decodes without the frame before it, and the first file's padding stays in.
Status JoinByStreamCopy(const SplitCommand& command);

// Writes the stretch [start, end) seconds of the source. Whole coded frames are copied, from the one
// before the frame that holds `start` (the decoder needs it to rebuild that frame) to the frame that
// holds `end`; the container's edit list then trims the playback to exactly start..end. An end less
// than a second past the recording's end (its length rounded up to whole seconds) is its end. Streams
// whose frames cannot be copied alike for every reader (HE-AAC) are encoded again (Reencode.h).
Status CutRecording(const SplitCommand& command);
