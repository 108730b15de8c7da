#include "AudioFixtures.h"

#include <QDir>
#include <QFile>

#include "TestEnv.h"

namespace AudioFixtures {
namespace {
QStringList AacMono() {
  return {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("aac"),
          QStringLiteral("-b:a"), QStringLiteral("48k")};
}
QString Tone(double toneSeconds, double totalSeconds) {
  return QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)*lt(t\\,%1):s=%2:d=%3")
      .arg(toneSeconds)
      .arg(kRate)
      .arg(totalSeconds);
}
}  // namespace

QString ToneWithQuietTail(double toneSeconds, double tailSeconds) {
  return TestEnv::CachedAudio(QStringLiteral("tone%1-tail%2.m4a").arg(toneSeconds).arg(tailSeconds),
                              Tone(toneSeconds, toneSeconds + tailSeconds), AacMono());
}

QString EndsLoud(double seconds) {
  return TestEnv::CachedAudio(QStringLiteral("loud%1.m4a").arg(seconds), Tone(seconds + 1, seconds), AacMono());
}

QString Silence(double seconds) {
  return TestEnv::CachedAudio(QStringLiteral("silence%1.m4a").arg(seconds),
                              QStringLiteral("anullsrc=r=%1:cl=mono:d=%2").arg(kRate).arg(seconds), AacMono());
}

QString Damaged() {
  const QString source = EndsLoud(3.0);
  const QString target = TestEnv::NewTempFolder(QStringLiteral("damaged")) + QStringLiteral("/damaged.m4a");
  QFile::copy(source, target);
  QFile file(target);
  file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
  file.resize(QFile(source).size() / 2);
  return target;
}

QString NamedMp3(const QString& fileName) {
  return TestEnv::CachedAudio(fileName, Tone(1.0, 1.5),
                              {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"),
                               QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("32k")});
}

QString HourlyRecording(const QString& fileName, double seconds) {
  return TestEnv::CachedAudio(fileName, Tone(seconds / 2, seconds), AacMono());
}
}  // namespace AudioFixtures
