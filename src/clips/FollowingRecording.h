#pragma once
// The air recording that continues another one: the next file of the station's recordings, as a clip
// across the two would be joined. The clip player plays on into it and lets a stretch span both.
#include <QString>

#include "support/DateTime.h"

struct TAiredRecording {
  QString file;
  TDateTime start;       // named in its file
  double seconds = 0.0;  // its length as the player plays it
};

struct TFollowingRecording {
  TAiredRecording recording;  // file empty when none follows
  // When none follows: why, naming in quotes the file that would (or the one that cannot be read).
  QString missing;
  bool Found() const { return !recording.file.isEmpty(); }
};

// The recording under root whose start lies within the join's tolerance of the moment played ends.
// The file expected is named as played is, in the month folder of that moment (and the same sub-folder).
TFollowingRecording FollowingRecording(const QString& root, const TAiredRecording& played);
