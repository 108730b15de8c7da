/*
 * Makes marker-tone recordings through the cached ffmpeg helper and copies them into place, so
 * each distinct recording is generated only once.
 */
#include "Recordings.h"

#include <QDir>
#include <QFile>

#include "TestEnv.h"

// The gate sums between(t,from,to) terms: 1 inside any stretch and 0 outside. The name lists the
// rate, the length and the stretches, so 3 s at 8000 Hz with a tone from 1 to 2 gives
// marked-8000hz-3s-1_2.m4a.
QString MarkedRecording(double seconds, const std::vector<TLoudStretch>& tones, int sampleRate) {
  QString gate;
  QString name = QStringLiteral("marked-%1hz-%2s").arg(sampleRate).arg(seconds);
  for (const TLoudStretch& tone : tones) {
    gate += (gate.isEmpty() ? QString() : QStringLiteral("+")) +
            QStringLiteral("between(t,%1,%2)").arg(tone.from).arg(tone.to);
    name += QStringLiteral("-%1_%2").arg(tone.from).arg(tone.to);
  }
  // With no stretches the gate is 0, which gives pure silence.
  if (gate.isEmpty()) gate = QStringLiteral("0");
  const QString graph = QStringLiteral("aevalsrc=exprs='0.5*sin(2*PI*1000*t)*(%1)':s=%2:d=%3")
                            .arg(gate)
                            .arg(sampleRate)
                            .arg(seconds);
  return TestEnv::CachedAudio(name + QStringLiteral(".m4a"), graph,
                              {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"),
                               QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("24k")});
}

QString PlaceRecording(const QString& recording, const QString& folder, const QString& fileName) {
  QDir().mkpath(folder);
  const QString target = QDir(folder).filePath(fileName);
  // QFile::copy does not overwrite, so an old target is removed first.
  QFile::remove(target);
  QFile::copy(recording, target);
  return target;
}
