#pragma once
// The splitter's stream copy operations (the audio is never decoded or re-encoded).
#include "SplitCommand.h"
#include "Status.h"

// Writes the source followed by the last file, packets end to end, for formats whose seam cannot be
// encoded again. The last file's encoder priming is dropped so it starts where the first one ends; its
// first frame then decodes without the frame before it, and the first file's padding stays in.
Status JoinByStreamCopy(const SplitCommand& command);

// Writes the stretch [start, end) seconds of the source. Whole coded frames are copied, from the one
// before the frame that holds `start` (the decoder needs it to rebuild that frame) to the frame that
// holds `end`; the container's edit list then trims the playback to exactly start..end.
Status CutRecording(const SplitCommand& command);
