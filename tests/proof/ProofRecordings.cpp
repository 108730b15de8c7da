/*
 * Builds the audio files the verification tests cut, each from an ffmpeg aevalsrc expression
 * through TestEnv::CachedAudio under a name that encodes every option, so each variant is built
 * once and then reused. Tone, silence, dropout and lossless gain variants differ only in the
 * expression multiplied into the tone. TruncatedRecording copies a cached faststart tone and cuts
 * its bytes, and PdfText reads a PDF through pdftotext.
 */
#include "ProofRecordings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "TestEnv.h"

namespace {
// ToneRecording(64) becomes "proof-tone-64s.m4a"; the -fs and -alac suffixes keep faststart and
// lossless builds apart in the cache.
QString Recording(const QString& name, const QString& expression, double seconds, bool faststart = false,
                  bool lossless = false) {
  QStringList options{QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a")};
  options << (lossless ? QStringList{QStringLiteral("alac")}
                       : QStringList{QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("32k")});
  // Faststart places the header at the front, so a truncated copy still has it.
  if (faststart) options << QStringLiteral("-movflags") << QStringLiteral("+faststart");
  return TestEnv::CachedAudio(
      QStringLiteral("proof-%1-%2s%3%4.m4a")
          .arg(name)
          .arg(seconds)
          .arg(faststart ? QStringLiteral("-fs") : QString(), lossless ? QStringLiteral("-alac") : QString()),
      QStringLiteral("aevalsrc=exprs='%1':s=%2:d=%3").arg(expression).arg(kProofSampleRate).arg(seconds),
      options);
}

const QString kTone = QStringLiteral("0.5*sin(2*PI*1000*t)");
}  // namespace

QString ToneRecording(double seconds) { return Recording(QStringLiteral("tone"), kTone, seconds); }

QString SilentRecording(double seconds) {
  return Recording(QStringLiteral("silent"), QStringLiteral("0"), seconds);
}

QString DropoutRecording(double seconds, double from, double to) {
  return Recording(QStringLiteral("dropout-%1-%2").arg(from).arg(to),
                   kTone + QStringLiteral("*(1-between(t,%1,%2))").arg(from).arg(to), seconds);
}

QString LosslessTone(const QString& gain, double seconds) {
  // Twelve hex characters of the MD5 of the gain text keep the file name short and free of the
  // expression's brackets and commas.
  const QByteArray key = QCryptographicHash::hash(gain.toUtf8(), QCryptographicHash::Md5).toHex().left(12);
  return Recording(QStringLiteral("lossless-") + QString::fromLatin1(key), kTone + u'*' + gain, seconds,
                   false, true);
}

QString CutRecording(double seconds, double from, double to) {
  return LosslessTone(QStringLiteral("(1-between(t,%1,%2))").arg(from).arg(to), seconds);
}

QString PauseRecording(double seconds, double from, double to) {
  // A gain of 1 - 0.9995 = 0.0005 is about -66 dB, since 20·log10(0.0005) ≈ -66.
  return LosslessTone(QStringLiteral("(1-0.9995*between(t,%1,%2))").arg(from).arg(to), seconds);
}

QString TruncatedRecording(double seconds, double keptFraction, const QString& folder) {
  const QString whole = Recording(QStringLiteral("tone"), kTone, seconds, true);
  const QString cut = QDir(folder).filePath(QStringLiteral("truncated-%1.m4a").arg(keptFraction));
  // QFile::copy does not overwrite an existing file, so an earlier copy is removed first.
  QFile::remove(cut);
  QFile::copy(whole, cut);
  QFile file(cut);
  // The copy can carry the cached file's read-only permission, which would make the resize fail.
  file.setPermissions(file.permissions() | QFile::WriteOwner);
  // For example, keptFraction 0.5 of a 10000-byte file keeps 5000 bytes.
  file.resize(qint64(double(file.size()) * keptFraction));
  return cut;
}

// Any nonzero exit from pdftotext yields an empty string.
QString PdfText(const QString& pdf) {
  QString text;
  return TestEnv::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")},
                      &text) == 0
             ? text
             : QString();
}
