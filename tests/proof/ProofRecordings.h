#pragma once
// Recordings for the verification tests, made with ffmpeg (cached under the build tree) as a logger
// writes them: 16 kHz mono AAC. A clean 1 kHz tone (about -9 dBFS), a silent logger hour, a tone that
// drops out for a stretch, and a tone whose file lost its end (the header still states its full length).
// Cuts of a few milliseconds are made lossless (ALAC): lossy coding spreads its noise over a gap shorter
// than its frame, so only a lossless recording keeps such a gap digitally silent.
#include <QString>

inline constexpr int kProofSampleRate = 16000;

QString ToneRecording(double seconds);
QString SilentRecording(double seconds);
QString DropoutRecording(double seconds, double from, double to);
// The tone, lossless, multiplied by an ffmpeg expression of t (the time in seconds).
QString LosslessTone(const QString& gain, double seconds);
// The tone, lossless, with digital silence from `from` to `to` seconds.
QString CutRecording(double seconds, double from, double to);
// The tone, lossless, lowered by 66 dB (to about -75 dBFS RMS, never digital silence) from `from` to `to`.
QString PauseRecording(double seconds, double from, double to);
// A copy of a faststart tone recording cut to keptFraction of its bytes, in folder.
QString TruncatedRecording(double seconds, double keptFraction, const QString& folder);

// The text of a PDF as pdftotext reads it (layout kept); empty when it cannot be read.
QString PdfText(const QString& pdf);
