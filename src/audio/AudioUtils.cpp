/*
 * Converts engine error codes to their names, 16-bit peak levels to the meters' scale and
 * recording file names to caption parts. The three functions are independent and keep no state
 * apart from the constant name table.
 */
#include "audio/AudioUtils.h"

#include <QFileInfo>
#include <cmath>
#include <map>

QString BassErrorName(int code) {
  // The table is sparse: codes with no entry, such as 11, anything above 46 or a negative code
  // other than -1, give an empty string.
  static const std::map<int, const char*> names{{0, "BASS_OK"},
                                                {1, "BASS_ERROR_MEM"},
                                                {2, "BASS_ERROR_FILEOPEN"},
                                                {3, "BASS_ERROR_DRIVER"},
                                                {4, "BASS_ERROR_BUFLOST"},
                                                {5, "BASS_ERROR_HANDLE"},
                                                {6, "BASS_ERROR_FORMAT"},
                                                {7, "BASS_ERROR_POSITION"},
                                                {8, "BASS_ERROR_INIT"},
                                                {9, "BASS_ERROR_START"},
                                                {10, "BASS_ERROR_SSL"},
                                                {14, "BASS_ERROR_ALREADY"},
                                                {18, "BASS_ERROR_NOCHAN"},
                                                {19, "BASS_ERROR_ILLTYPE"},
                                                {20, "BASS_ERROR_ILLPARAM"},
                                                {21, "BASS_ERROR_NO3D"},
                                                {22, "BASS_ERROR_NOEAX"},
                                                {23, "BASS_ERROR_DEVICE"},
                                                {24, "BASS_ERROR_NOPLAY"},
                                                {25, "BASS_ERROR_FREQ"},
                                                {27, "BASS_ERROR_NOTFILE"},
                                                {29, "BASS_ERROR_NOHW"},
                                                {31, "BASS_ERROR_EMPTY"},
                                                {32, "BASS_ERROR_NONET"},
                                                {33, "BASS_ERROR_CREATE"},
                                                {34, "BASS_ERROR_NOFX"},
                                                {37, "BASS_ERROR_NOTAVAIL"},
                                                {38, "BASS_ERROR_DECODE"},
                                                {39, "BASS_ERROR_DX"},
                                                {40, "BASS_ERROR_TIMEOUT"},
                                                {41, "BASS_ERROR_FILEFORM"},
                                                {42, "BASS_ERROR_SPEAKER"},
                                                {43, "BASS_ERROR_VERSION"},
                                                {44, "BASS_ERROR_CODEC"},
                                                {45, "BASS_ERROR_ENDED"},
                                                {46, "BASS_ERROR_BUSY"},
                                                {-1, "BASS_ERROR_UNKNOWN"}};
  const auto it = names.find(code);
  return it == names.end() ? QString() : QString::fromLatin1(it->second);
}

int LevelToDb(int peak) {
  // Negative peaks are treated like silence, so only 1..32768 reach the logarithm.
  if (peak <= 0) return 0;
  // Worked values: 32768 gives log10(1) = 0, so 90; 16384 gives -6.02, rounded to -6, so 84; 1
  // gives -90.31, rounded to -90, so 0. Peaks above 32768 would go past 90.
  return static_cast<int>(std::nearbyint(20.0 * std::log10(peak / 32768.0))) + 90;
}

TAudioFileNameParts DecodeAudioFileName(const QString& path) {
  // Only the last suffix is dropped: "C:/m/A.B - C.mp3" becomes "A.B - C".
  const QString name = QFileInfo(path).completeBaseName();
  // Any hyphen splits, including one inside a word: "Ab-Cd - Song" yields code "Ab", performer
  // "Cd" and title "Song".
  const qsizetype first = name.indexOf(u'-');
  if (first < 0) {
    const QString whole = name.trimmed();
    return {whole, whole, whole};
  }
  const QString a = name.left(first).trimmed();
  // Searching from first + 1 finds the next hyphen; for "001 - Artist - Song" first is 4 and
  // second 13, so the middle part is mid(5, 8), trimmed to "Artist".
  const qsizetype second = name.indexOf(u'-', first + 1);
  if (second < 0) return {a, a, name.mid(first + 1).trimmed()};
  return {a, name.mid(first + 1, second - first - 1).trimmed(), name.mid(second + 1).trimmed()};
}
