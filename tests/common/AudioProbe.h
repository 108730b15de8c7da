#pragma once
// Reads back a produced clip for the tests: its length as the container states it, and where it is loud
// (the marker tones), found by decoding it.
#include <QString>
#include <vector>

struct TLoudStretch {
  double from = 0.0;  // seconds from the start of playback
  double to = 0.0;
};

struct TAudioFacts {
  bool readable = false;
  QString error;
  double seconds = 0.0;
  std::vector<TLoudStretch> loud;
};

TAudioFacts ProbeAudio(const QString& path);

// Joins loud stretches separated by less than maxGap seconds (a tone that the 10 ms windows see as
// briefly quiet, as where a join of formats that cannot be encoded again leaves a dip of one frame).
std::vector<TLoudStretch> Bridged(const std::vector<TLoudStretch>& loud, double maxGap);
