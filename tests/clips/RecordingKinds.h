#pragma once
// Two consecutive recordings of one continuous 880 Hz tone as loggers of many kinds write them (other
// encoders, other containers, other rates), with 50 ms of silence (the marker) 5 s into the second.
// FFmpeg's and GStreamer's are made at test time (cached under the build tree); the FDK encoder's come
// from the test data.
#include <QString>
#include <functional>
#include <vector>

inline constexpr double kKindMarkerAt = 5.0;
inline constexpr double kKindMarkerSeconds = 0.05;

struct TRecordingPair {
  QString first;
  QString second;
  int rate = 0;
  int channels = 0;
  int frameSamples = 1024;  // of the recordings' AAC frames, at the decoded rate
};

struct TRecordingKind {
  const char* name;
  std::function<TRecordingPair()> make;
};

const std::vector<TRecordingKind>& RecordingKinds();
