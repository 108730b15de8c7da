#pragma once
// Where a spot that a clip does not hold whole really aired: the recordings are cut from a number of
// seconds before the logged start to as many after the logged end into a scratch file of the temporary
// folder (gone afterwards), and the spot's audio is looked for in that stretch. When the recordings
// around the logged start do not reach that far, the recording that holds the logged start is searched.
// Safe on any thread.
#include <optional>

#include "clips/ClipCut.h"
#include "match/ReferenceAudio.h"

// The moment the spot starts on air, when the stretch holds it whole with at least `threshold`; none
// otherwise. `logged` is the clip's request (root, clip path, start and time on air; its margin is not
// used).
std::optional<TDateTime> FindAiring(const TClipRequest& logged, int searchSeconds,
                                    const TReferenceAudio& reference, double threshold,
                                    const TSplitterLimits& limits);
