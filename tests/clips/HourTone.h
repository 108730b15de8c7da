#pragma once
// Recordings of one continuous tone split at the hour, as a logger writes them: two AAC files, each
// encoded on its own (with its own priming and padding), the second continuing the tone's phase where
// the first stops, with a short louder burst (the marker) a few seconds in. And the ways the tests read
// audio back: the ffmpeg command line, the program's own audio engine, GStreamer and mediainfo.
#include <QString>
#include <cstdint>
#include <vector>

inline constexpr double kToneAmplitude = 0.25;
inline constexpr double kMarkerAmplitude = 0.8;
inline constexpr double kMarkerSeconds = 0.04;

struct THourTone {
  int sampleRate = 16000;
  int channels = 1;  // a second channel carries the tone a fifth higher
  bool fragmented = false;
  double firstSeconds = 16;  // the first file's length (16 s has the frame phase of a full hour)
  double lastSeconds = 10;
  double markerAt = 3;  // seconds into the last file
};

struct THourFiles {
  QString first;
  QString last;
};

// Makes the pair with ffmpeg (cached under the build tree).
THourFiles ToneSplitAtHour(const THourTone& tone);

// Decoded audio, interleaved.
struct TDecoded {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;
  QString error;

  int64_t Frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
  float At(int64_t frame, int channel) const { return samples[size_t(frame) * channels + channel]; }
};

TDecoded DecodeWithFfmpegCli(const QString& path);
TDecoded DecodeWithEngine(const QString& path);
// GStreamer with the faad decoder (qtdemux ! aacparse ! faad), for MP4 files.
TDecoded DecodeWithGStreamer(const QString& path);
// The length mediainfo reports for the file's audio, in seconds; -1 when it reports none.
double MediaInfoSeconds(const QString& path);
