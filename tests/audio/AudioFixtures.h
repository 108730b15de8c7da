#pragma once
// Recordings for the audio tests, made once with the ffmpeg CLI and cached under the build tree:
// short mono files at a low sample rate.
#include <QString>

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
