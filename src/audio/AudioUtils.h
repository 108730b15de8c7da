#pragma once
// Small audio helpers shared by the player and its controls: error names, the level scale and the
// reading of code, performer and title from a recording's file name.
#include <QString>

// The engine's published name of an error code ("BASS_ERROR_FILEFORM"); empty for unknown codes.
QString BassErrorName(int code);

// A 16-bit peak (0..32768) on the meters' 0..90 scale: 0 stays 0, otherwise
// round-half-even(20 * log10(peak / 32768)) + 90.
int LevelToDb(int peak);

struct TAudioFileNameParts {
  QString code;
  QString performer;
  QString title;
};
// "A" -> A, A, A; "A - B" -> A, A, B; "A - B - C..." -> A, B, "C..." (parts trimmed, extension and
// folder dropped).
TAudioFileNameParts DecodeAudioFileName(const QString& path);
