#pragma once
// Recordings for the clip tests: AAC .m4a files made with ffmpeg (cached under the build tree), silent
// except for a 1 kHz marker tone over each given stretch.
#include <QString>
#include <vector>

#include "AudioProbe.h"

inline constexpr int kTestSampleRate = 8000;

QString MarkedRecording(double seconds, const std::vector<TLoudStretch>& tones,
                        int sampleRate = kTestSampleRate);

// Copies a recording into `folder` under `fileName` (creating the folder) and returns the new path.
QString PlaceRecording(const QString& recording, const QString& folder, const QString& fileName);
