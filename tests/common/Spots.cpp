/*
 * Makes test spots on demand and caches them in a spots folder under the test cache directory:
 * speech from espeak-ng, a tune from an ffmpeg expression, and airings mixed from a spot and pink
 * noise. Every file goes through TestEnv::CachedFile, so a generator runs only when its target is
 * absent and writes to a partial name that is renamed into place. A failing espeak-ng or ffmpeg
 * aborts the run with qFatal. SpotLengthMs and AiredSpot both start from SpotFile, so they make
 * the spot first when it is not cached yet.
 */
#include "Spots.h"

#include <QDir>
#include <QFileInfo>

#include "TestEnv.h"

namespace {
const char* const kSpeechA =
    "Ferretería El Martillo, en la avenida central, le ofrece las mejores herramientas al mejor precio de "
    "la ciudad. Visítenos de lunes a sábado, de ocho de la mañana a seis de la tarde. Ferretería El "
    "Martillo, siempre a su servicio.";
const char* const kSpeechB =
    "Panadería La Espiga le invita a probar nuestro pan recién horneado todas las mañanas. Pasteles, "
    "galletas y bizcochos para toda la familia. Estamos en la calle Bolívar número veinte. Panadería La "
    "Espiga, el sabor de casa.";
// Thirty seconds of a tune: a note every 0.4 s over a chord every 1.6 s, each struck and fading.
const char* const kMusic =
    "aevalsrc=exprs='0.3*sin(2*PI*t*220*pow(2,mod(floor(t*2.5)*7,12)/12))*exp(-3*mod(t,0.4))"
    "+0.2*sin(2*PI*t*110*pow(2,mod(floor(t/1.6)*5,12)/12))*exp(-mod(t,1.6))"
    "+0.1*sin(2*PI*t*165*pow(2,mod(floor(t/1.6)*5,12)/12))':s=22050:d=30";

QString CacheFolder() {
  const QString folder = QStringLiteral(CLARIGOS_TEST_CACHE_DIR) + QStringLiteral("/spots");
  QDir().mkpath(folder);
  return folder;
}

QString Speech(const QString& name, const char* text, const QString& voice) {
  return TestEnv::CachedFile(CacheFolder() + u'/' + name, [&](const QString& partial) {
    QString err;
    // espeak-ng speaks at 150 words a minute (-s) and writes the WAV (-w) to the partial path.
    if (TestEnv::Run(QStringLiteral("espeak-ng"),
                     {QStringLiteral("-v"), voice, QStringLiteral("-s"), QStringLiteral("150"),
                      QStringLiteral("-w"), partial, QString::fromUtf8(text)},
                     nullptr, &err) != 0)
      qFatal("espeak-ng could not make %s: %s", qPrintable(name), qPrintable(err));
  });
}

int Ffmpeg(const QStringList& args) {
  QString err;
  const int code = TestEnv::Run(QStringLiteral("ffmpeg"),
                                QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                            QStringLiteral("error"), QStringLiteral("-y")} +
                                    args,
                                nullptr, &err);
  // Any nonzero status is fatal, so whenever this returns the code is 0.
  if (code != 0) qFatal("ffmpeg failed: %s", qPrintable(err));
  return code;
}
QString Music() {
  return TestEnv::CachedFile(CacheFolder() + QStringLiteral("/tonada.wav"), [](const QString& partial) {
    Ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QString::fromLatin1(kMusic),
            partial});
  });
}
}  // namespace

QString SpotFile(TSpot spot) {
  switch (spot) {
    case TSpot::SpeechA:
      return Speech(QStringLiteral("martillo.wav"), kSpeechA, QStringLiteral("es"));
    case TSpot::SpeechB:
      return Speech(QStringLiteral("espiga.wav"), kSpeechB, QStringLiteral("es-419"));
    case TSpot::Music:
      return Music();
  }
  // Reached only for a value outside the enum, and gives an empty path.
  return {};
}

long long SpotLengthMs(TSpot spot) {
  QString out;
  TestEnv::Run(
      QStringLiteral("ffprobe"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
       QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), SpotFile(spot)},
      &out);
  // ffprobe prints the duration in seconds, so "12.3456" becomes 12346 ms after rounding; a failed
  // probe leaves out empty, which converts to 0.
  return std::llround(out.trimmed().toDouble() * 1000);
}

QString AiredSpot(TSpot spot, long long startMs, long long lengthMs) {
  const QString source = SpotFile(spot);
  // Source name, start and length all go into the name, so each distinct airing is cached on its
  // own: SpeechA from 1500 over 10000 gives aired-martillo-1500-10000.m4a.
  const QString target = CacheFolder() + QStringLiteral("/aired-%1-%2-%3.m4a")
                                             .arg(QFileInfo(source).completeBaseName())
                                             .arg(startMs)
                                             .arg(lengthMs);
  return TestEnv::CachedFile(target, [&](const QString& partial) {
    // A start before the recording's is the spot's head trimmed off instead of a delay.
    const QString place = startMs >= 0
                              ? QStringLiteral("adelay=%1:all=1").arg(startMs)
                              : QStringLiteral("atrim=start=%1,asetpts=PTS-STARTPTS").arg(-startMs / 1000.0);
    // The spot is resampled to 22050 Hz, halved in volume and placed. With startMs -2000 the
    // placing is atrim start=2. It is then mixed with the noise: duration=first makes the output
    // as long as the noise, which is lengthMs, and normalize=0 keeps both levels as set.
    const QString graph =
        QStringLiteral(
            "[0:a]aresample=22050,volume=0.5,%1[s];[1:a][s]amix=inputs=2:duration=first:normalize=0")
            .arg(place);
    // Input 0 is the spot file and input 1 the generated noise, lengthMs/1000 s long, so lengthMs
    // 10000 gives d=10.
    Ffmpeg({QStringLiteral("-i"), source, QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
            QStringLiteral("anoisesrc=c=pink:r=22050:a=0.02:d=%1").arg(lengthMs / 1000.0),
            QStringLiteral("-filter_complex"), graph, QStringLiteral("-ac"), QStringLiteral("1"),
            QStringLiteral("-ar"), QStringLiteral("16000"), QStringLiteral("-c:a"), QStringLiteral("aac"),
            QStringLiteral("-b:a"), QStringLiteral("24k"), partial});
  });
}
