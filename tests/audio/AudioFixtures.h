#pragma once
// Recordings for the audio tests, made once with the ffmpeg CLI and cached under the build tree:
// short mono files at a low sample rate.
#include <QString>
#include <cstdint>

#include "audio/engine/AudioEngine.h"

namespace AudioFixtures {
inline constexpr int kRate = 16000;

// A 440 Hz tone at half scale for toneSeconds, then silence for tailSeconds (AAC in .m4a).
QString ToneWithQuietTail(double toneSeconds, double tailSeconds);
// A tone from start to end.
QString EndsLoud(double seconds = 2.0);
// A silent recording.
QString Silence(double seconds);
// A copy of a tone recording cut to half its bytes, in a fresh folder.
QString Damaged();
// An MP3 with the given file name (for example "123 - Artist - Song - Live.mp3").
QString NamedMp3(const QString& fileName);
// An hourly recording named like the logger's ("20231116_100000.m4a"), short for tests.
QString HourlyRecording(const QString& fileName, double seconds = 1.5);
}  // namespace AudioFixtures

namespace AudioFixtures {
// A copy of an .m4a made by ffmpeg (movie box after the media data) whose AAC decoder config is
// replaced by the given AudioSpecificConfig bytes, in a fresh folder.
QString WithAudioConfig(const QString& source, const QByteArray& audioSpecificConfig);
// A copy of a file cut to its first bytes, in a fresh folder.
QString CutTo(const QString& source, qint64 bytes);
}  // namespace AudioFixtures

namespace AudioFixtures {
// Plays a channel to its end with a position sync at syncSeconds and an end sync, checking that both fire
// in that order, that a level shows while it plays and that it stops at its length. Returns the first
// non-zero level seen.
uint32_t PlayToTheEndWithSyncs(Audio::THandle h, double syncSeconds);
}  // namespace AudioFixtures
