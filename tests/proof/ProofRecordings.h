#pragma once
// Recordings for the verification tests, made with ffmpeg (cached under the build tree) as a logger
// writes them: 16 kHz mono AAC. A clean 1 kHz tone (about -9 dBFS), a silent logger hour, a tone that
// drops out for a stretch, and a tone whose file lost its end (the header still states its full length).
#include <QString>

inline constexpr int kProofSampleRate = 16000;

QString ToneRecording(double seconds);
QString SilentRecording(double seconds);
QString DropoutRecording(double seconds, double from, double to);
// A copy of a faststart tone recording cut to keptFraction of its bytes, in folder.
QString TruncatedRecording(double seconds, double keptFraction, const QString& folder);

// The text of a PDF as pdftotext reads it (layout kept); empty when it cannot be read.
QString PdfText(const QString& pdf);
