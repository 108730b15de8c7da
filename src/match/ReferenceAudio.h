#pragma once
// What the matcher needs of one file's audio: its Chromaprint fingerprint and its sound at a low common
// rate for the fine alignment. Made once per file, so a spot that airs many times in a batch is decoded
// and fingerprinted once.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The rate the fingerprints are made at: Chromaprint's own.
inline constexpr int kPrintRate = 11025;
// The sound kept for the fine alignment: the mean of every kMatchStep samples at kPrintRate, 2205 a
// second.
inline constexpr int kMatchStep = 5;
inline constexpr int kMatchRate = kPrintRate / kMatchStep;

struct TMatchAudio {
  std::vector<uint32_t> print;  // Chromaprint's raw fingerprint
  double itemMs = 0;            // the time between two fingerprint items
  std::vector<float> sound;     // mono, at kMatchRate
  long long lengthMs = 0;
};

// Decodes a file with the program's decoder and fingerprints it; empty, with the reason in `error`, when
// the file cannot be read or holds too little sound to fingerprint.
std::optional<TMatchAudio> ReadMatchAudio(const QString& path, QString& error);

// A file's sound decoded to mono 16-bit samples, for a caller that decodes the file anyway (the clip's
// verification) to hand it to the matcher; rate 0 until the whole file was decoded.
struct TMonoSound {
  std::vector<int16_t> samples;
  int rate = 0;
};

// The same from mono 16-bit samples already decoded.
std::optional<TMatchAudio> MatchAudioFromSamples(const std::vector<int16_t>& samples, int rate,
                                                 QString& error);

struct TReferenceAudio {
  QString path;
  QString sha256;  // of the file, as it was when read
  TMatchAudio audio;
};

// Reads a spot's audio file as a reference; empty, with the reason in `error`, when it cannot be read.
std::optional<TReferenceAudio> ReadReference(const QString& path, QString& error);
