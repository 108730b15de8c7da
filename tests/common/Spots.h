#pragma once
// Spots and their airings for the matching tests, made at test time and cached under the build tree: a
// spoken spot (espeak-ng), a music-like one (notes and chords from ffmpeg), and an airing of a spot into
// a stretch of air: quieter than the file, under pink noise, re-encoded as a logger keeps it (24 kbit/s
// mono 16 kHz AAC).
#include <QString>

enum class TSpot { SpeechA, SpeechB, Music };

// The spot's audio file (a WAV) as the booth plays it.
QString SpotFile(TSpot spot);

// A recording `lengthMs` long holding `spot` from `startMs` on (cut off by the recording's end when it
// does not fit). Left at the default, the spot is 6 dB down and under noise 34 dB below full scale.
QString AiredSpot(TSpot spot, long long startMs, long long lengthMs);

// The length of a spot's file in milliseconds, as ffprobe reads it.
long long SpotLengthMs(TSpot spot);
