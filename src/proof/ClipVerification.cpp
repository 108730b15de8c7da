#include "proof/ClipVerification.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "audio/engine/AudioDecoder.h"

namespace {
constexpr int kBlockFrames = 4096;
constexpr int kWindowsPerSecond = 100;  // dropouts are looked for in windows of 10 ms
constexpr int kAacFrame = 1024;         // the tolerance when no frame was decoded to measure it
constexpr double kFullScale = 32768.0;

const std::array<QString, 4> kNombres{QStringLiteral("ok"), QStringLiteral("silencio"),
                                      QStringLiteral("corto"), QStringLiteral("ilegible")};

double Decibels(double meanSquare) {
  return meanSquare > 0 ? 10.0 * std::log10(meanSquare) : -std::numeric_limits<double>::infinity();
}

QString LevelText(double db) { return QStringLiteral("%1 dBFS").arg(db, 0, 'f', 1); }

QString Seconds(double seconds) { return QString::number(seconds, 'f', 2); }

// The level of the aired stretch and its longest quiet run, fed block by block.
class TAiredLevel {
 public:
  TAiredLevel(int rate, int channels, int64_t from, int64_t to)
      : channels_(channels), from_(from), to_(to), window_(std::max(1, rate / kWindowsPerSecond)) {}

  void Add(const int16_t* samples, int frames, int64_t firstFrame) {
    const int64_t begin = std::max(from_, firstFrame);
    const int64_t end = std::min(to_, firstFrame + frames);
    for (int64_t frame = begin; frame < end; ++frame) {
      const int16_t* at = samples + (frame - firstFrame) * channels_;
      double square = 0;
      for (int c = 0; c < channels_; ++c) square += (at[c] / kFullScale) * (at[c] / kFullScale);
      sum_ += square;
      windowSum_ += square;
      ++count_;
      if (++inWindow_ == window_) CloseWindow(frame + 1);
    }
  }

  // Closes a last, shorter window at the stretch's end.
  void Finish(int64_t end) {
    if (inWindow_ > 0) CloseWindow(end);
  }

  double LevelDb() const { return count_ ? Decibels(sum_ / (double(count_) * channels_)) : Decibels(0); }
  int64_t Frames() const { return count_; }
  int64_t LongestQuiet() const { return longestQuiet_; }
  int64_t LongestQuietStart() const { return longestQuietStart_; }

 private:
  void CloseWindow(int64_t end) {
    const bool quiet = Decibels(windowSum_ / (double(inWindow_) * channels_)) < kDropoutThresholdDb;
    if (quiet) {
      if (quietRun_ == 0) quietStart_ = end - inWindow_;
      quietRun_ += inWindow_;
      if (quietRun_ > longestQuiet_) {
        longestQuiet_ = quietRun_;
        longestQuietStart_ = quietStart_;
      }
    } else {
      quietRun_ = 0;
    }
    windowSum_ = 0;
    inWindow_ = 0;
  }

  int channels_;
  int64_t from_, to_;
  int window_;
  double sum_ = 0;
  int64_t count_ = 0;
  double windowSum_ = 0;
  int inWindow_ = 0;
  int64_t quietRun_ = 0, quietStart_ = 0;
  int64_t longestQuiet_ = 0, longestQuietStart_ = 0;
};

int64_t MsToFrames(long long ms, int rate) { return ms * rate / 1000; }
}  // namespace

QString NombreVeredicto(TVeredicto veredicto) { return kNombres[static_cast<size_t>(veredicto)]; }

std::optional<TVeredicto> VeredictoDeNombre(const QString& nombre) {
  for (size_t i = 0; i < kNombres.size(); ++i)
    if (kNombres[i] == nombre) return static_cast<TVeredicto>(i);
  return std::nullopt;
}

TVerificacion VerificarClarigo(const QString& path, const TClipExpectation& expected) {
  Audio::TError error = Audio::kOk;
  QString errorText;
  const std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::Open(path, false, error, errorText);
  if (!decoder)
    return {TVeredicto::Ilegible, QStringLiteral("no se puede abrir como audio (%1)").arg(errorText)};
  const int rate = decoder->SampleRate();
  const int channels = decoder->Channels();
  const int64_t airedFrom = std::max<int64_t>(0, MsToFrames(expected.airedFromMs, rate));
  const int64_t airedTo = MsToFrames(expected.airedFromMs + expected.airedLengthMs, rate);
  TAiredLevel aired(rate, channels, airedFrom, airedTo);

  std::vector<int16_t> block(static_cast<size_t>(kBlockFrames) * channels);
  int64_t played = 0;
  int64_t playedAfterDamage = 0;  // audio decoded after the first damaged packet was met
  for (;;) {
    const bool damagedBefore = decoder->DamagedPackets() > 0;
    const int frames = decoder->Read(block.data(), kBlockFrames);
    if (frames < 0)
      return {TVeredicto::Ilegible, QStringLiteral("el audio deja de decodificarse en el segundo %1")
                                        .arg(Seconds(double(played) / rate))};
    if (frames == 0) break;
    aired.Add(block.data(), frames, played);
    played += frames;
    if (damagedBefore) playedAfterDamage += frames;
  }
  aired.Finish(std::min(airedTo, played));
  const int damaged = decoder->DamagedPackets();
  const QString damagedText =
      QStringLiteral("%1 paquetes de audio dañados que no se pueden decodificar").arg(damaged);
  // Damage with audio after it is a broken file; damage only at its very end is a file that lost its
  // end, which the length tells better.
  if (damaged > 0 && playedAfterDamage > 0) return {TVeredicto::Ilegible, damagedText};
  if (played == 0) return {TVeredicto::Ilegible, QStringLiteral("no tiene audio que se pueda decodificar")};

  const double playedSeconds = double(played) / rate;
  const double askedSeconds = expected.lengthMs / 1000.0;
  const int64_t tolerance = decoder->LargestFrame() > 0 ? decoder->LargestFrame() : kAacFrame;
  if (std::llabs(played - MsToFrames(expected.lengthMs, rate)) > tolerance)
    return {TVeredicto::Corto,
            QStringLiteral("dura %1 s y se pidieron %2 s%3")
                .arg(Seconds(playedSeconds), Seconds(askedSeconds),
                     damaged > 0 ? QStringLiteral("; el archivo termina a medias") : QString())};
  if (damaged > 0) return {TVeredicto::Ilegible, damagedText};

  const double level = aired.LevelDb();
  if (aired.Frames() == 0 || !std::isfinite(level))
    return {TVeredicto::Silencio, QStringLiteral("el spot no tiene señal")};
  if (level < expected.silenceThresholdDb)
    return {TVeredicto::Silencio, QStringLiteral("el spot tiene un nivel de %1, por debajo de %2")
                                      .arg(LevelText(level), LevelText(expected.silenceThresholdDb))};
  if (aired.LongestQuiet() * 1000 >= kDropoutMinimumMs * rate)
    return {TVeredicto::Silencio,
            QStringLiteral("el spot queda %1 s por debajo de %2 desde el segundo %3 del clarigo")
                .arg(Seconds(double(aired.LongestQuiet()) / rate), LevelText(kDropoutThresholdDb),
                     Seconds(double(aired.LongestQuietStart()) / rate))};
  return {TVeredicto::Ok, QStringLiteral("dura %1 s; el spot tiene un nivel de %2")
                              .arg(Seconds(playedSeconds), LevelText(level))};
}

QString FalloDeVerificacion(const QString& clip, const TVerificacion& verificacion) {
  return QStringLiteral("El clarigo \"%1\" no pasó la verificación: %2 (%3)")
      .arg(QDir::toNativeSeparators(clip), NombreVeredicto(verificacion.veredicto), verificacion.detalle);
}
