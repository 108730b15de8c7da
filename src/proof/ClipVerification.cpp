/*
 * Decodes a proof clip once, block by block, and feeds each block to two listeners. TAiredLevel
 * measures the RMS level and the longest run of quiet 10 ms windows within the aired stretch.
 * TCutSearch looks for digital silence between the stretch's inner edges. After decoding, the
 * checks run in a fixed order: decode failures, length, the item's missing part, level, dropout,
 * then cuts, and the first failing check decides the verdict. VerdictName and VerdictFromName map
 * verdicts through one shared name table.
 */
#include "proof/ClipVerification.h"

#include <QDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "audio/engine/AudioDecoder.h"
#include "proof/CutSearch.h"

namespace {
// Frames asked of the decoder per Read; the buffer holds this many frames times the channel count.
constexpr int kBlockFrames = 4096;
constexpr int kWindowsPerSecond = 100;  // dropouts are looked for in windows of 10 ms
constexpr int kAacFrame = 1024;         // the tolerance when no frame was decoded to measure it
// Scales int16 samples to the range -1 to just under 1, so levels come out in dBFS.
constexpr double kFullScale = 32768.0;

// Indexed by the TVerdict value, so its order must follow the enum's: Ok, Silent, Short,
// Unreadable, Incomplete, Dropout.
const std::array<QString, 6> kNames{QStringLiteral("ok"),         QStringLiteral("silencio"),
                                    QStringLiteral("corto"),      QStringLiteral("ilegible"),
                                    QStringLiteral("incompleto"), QStringLiteral("corte")};

// A zero mean square gives minus infinity, which VerifyClip reads as no signal.
double Decibels(double meanSquare) {
  return meanSquare > 0 ? 10.0 * std::log10(meanSquare) : -std::numeric_limits<double>::infinity();
}

QString LevelText(double db) { return QStringLiteral("%1 dBFS").arg(db, 0, 'f', 1); }

QString Seconds(double seconds) { return QString::number(seconds, 'f', 2); }

// The level of the aired stretch and its longest quiet run, fed block by block.
class TAiredLevel {
 public:
  // from and to are absolute clip frames. The window is rate/100 frames and at least 1, so 44100
  // Hz gives 441-frame windows.
  TAiredLevel(int rate, int channels, int64_t from, int64_t to)
      : channels_(channels), from_(from), to_(to), window_(std::max(1, rate / kWindowsPerSecond)) {}

  // Only frames inside [from, to) count. Windows are closed on frame counts, so they line up with
  // the stretch's start rather than the clip's.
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

  // The mean square is taken per sample over all channels, since each frame's square sums every
  // channel.
  double LevelDb() const { return count_ ? Decibels(sum_ / (double(count_) * channels_)) : Decibels(0); }
  int64_t Frames() const { return count_; }
  int64_t LongestQuiet() const { return longestQuiet_; }
  int64_t LongestQuietStart() const { return longestQuietStart_; }

 private:
  // end is the frame just past the window, so a quiet run starts at end minus the window's frames.
  // A loud window resets the run, while the longest run and its start are kept.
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

// Truncates toward zero; for example, 1500 ms at 44100 Hz gives 66150 frames.
int64_t MsToFrames(long long ms, int rate) { return ms * rate / 1000; }

// A block of interleaved frames mixed to mono onto the kept sound.
void KeepMono(const int16_t* block, int frames, int channels, TMonoSound& sound) {
  if (channels == 1) {
    sound.samples.insert(sound.samples.end(), block, block + frames);
    return;
  }
  const size_t kept = sound.samples.size();
  sound.samples.resize(kept + static_cast<size_t>(frames));
  for (int frame = 0; frame < frames; ++frame) {
    // Summing in int avoids int16 overflow; the average truncates toward zero.
    int sum = 0;
    for (int channel = 0; channel < channels; ++channel) sum += block[frame * channels + channel];
    sound.samples[kept + static_cast<size_t>(frame)] = static_cast<int16_t>(sum / channels);
  }
}
}  // namespace

QString VerdictName(TVerdict verdict) { return kNames[static_cast<size_t>(verdict)]; }

// Any name outside the table gives nullopt.
std::optional<TVerdict> VerdictFromName(const QString& name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<TVerdict>(i);
  return std::nullopt;
}

std::optional<TVerification> MissingPartOfItem(const TClipExpectation& expected) {
  // before is the item's part ahead of the clip and after is its part past the clip's end. Each is
  // clamped so the two never exceed airedLengthMs. For example, airedFromMs -2000, airedLengthMs
  // 30000 and lengthMs 25000 give before 2000 and after 3000.
  const long long before = std::clamp(-expected.airedFromMs, 0LL, expected.airedLengthMs);
  const long long after = std::clamp(expected.airedFromMs + expected.airedLengthMs - expected.lengthMs, 0LL,
                                     expected.airedLengthMs - before);
  if (before + after == 0) return std::nullopt;
  QStringList parts;
  if (before > 0) parts << QStringLiteral("los primeros %1 s").arg(Seconds(before / 1000.0));
  if (after > 0) parts << QStringLiteral("los últimos %1 s").arg(Seconds(after / 1000.0));
  return TVerification{TVerdict::Incomplete,
                       QStringLiteral("al clarigo le faltan %1 s del spot: %2")
                           .arg(Seconds((before + after) / 1000.0), parts.join(QStringLiteral(" y ")))};
}

std::optional<TVerification> WithSplitterWarnings(std::optional<TVerification> verification,
                                                  const QStringList& warnings) {
  // With warnings, a pass, an absent verdict or an existing cut becomes a cut. Any other failure
  // is returned unchanged, as is everything when there are no warnings.
  const bool cutFound = verification && verification->verdict == TVerdict::Dropout;
  if (warnings.isEmpty() || (verification && !verification->Passed() && !cutFound)) return verification;
  QString detail = QStringLiteral("el programa de corte avisó: ") + warnings.join(QStringLiteral("; "));
  if (cutFound) detail += QStringLiteral("; ") + verification->detail;
  return TVerification{TVerdict::Dropout, detail};
}

TVerification VerifyClip(const QString& path, const TClipExpectation& expected, TMonoSound* sound) {
  Audio::TError error = Audio::kOk;
  QString errorText;
  const std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::Open(path, false, error, errorText);
  if (!decoder)
    return {TVerdict::Unreadable, QStringLiteral("no se puede abrir como audio (%1)").arg(errorText)};
  const int rate = decoder->SampleRate();
  const int channels = decoder->Channels();
  // The stretch's start is clamped to 0 for an item that began before the clip; its end is not
  // clamped to the clip's length.
  const int64_t airedFrom = std::max<int64_t>(0, MsToFrames(expected.airedFromMs, rate));
  const int64_t airedTo = MsToFrames(expected.airedFromMs + expected.airedLengthMs, rate);
  TAiredLevel aired(rate, channels, airedFrom, airedTo);
  // The cut search skips kCutSearchEdgeMs at both ends of the stretch, where joins with
  // neighbouring items may fall.
  const int64_t edge = MsToFrames(kCutSearchEdgeMs, rate);
  TCutSearch cuts(channels, airedFrom + edge, airedTo - edge, MsToFrames(kDigitalSilenceMinimumMs, rate),
                  rate / kWindowsPerSecond, kDropoutThresholdDb);

  std::vector<int16_t> block(static_cast<size_t>(kBlockFrames) * channels);
  // An unknown, negative length reserves nothing.
  if (sound) sound->samples.reserve(static_cast<size_t>(std::max<int64_t>(decoder->LengthFrames(), 0)));
  int64_t played = 0;
  int64_t playedAfterDamage = 0;  // audio decoded after the first damaged packet was met
  for (;;) {
    // Sampled before the read, so only frames from later reads count as decoded after damage.
    const bool damagedBefore = decoder->DamagedPackets() > 0;
    const int frames = decoder->Read(block.data(), kBlockFrames);
    // A negative count is a decoder failure, reported at the second reached so far.
    if (frames < 0)
      return {TVerdict::Unreadable, QStringLiteral("el audio deja de decodificarse en el segundo %1")
                                        .arg(Seconds(double(played) / rate))};
    if (frames == 0) break;
    if (sound) KeepMono(block.data(), frames, channels, *sound);
    aired.Add(block.data(), frames, played);
    cuts.Add(block.data(), frames);
    played += frames;
    if (damagedBefore) playedAfterDamage += frames;
  }
  // Every earlier return leaves the rate unset, which MatchMadeClip takes as no decoded sound.
  if (sound) sound->rate = rate;
  // Closes the last window at the stretch's end, or at the clip's end when the clip played
  // shorter.
  aired.Finish(std::min(airedTo, played));
  const int damaged = decoder->DamagedPackets();
  const QString damagedText =
      QStringLiteral("%1 paquetes de audio dañados que no se pueden decodificar").arg(damaged);
  // Damage with audio after it is a broken file; damage only at its very end is a file that lost its
  // end, which the length tells better.
  if (damaged > 0 && playedAfterDamage > 0) return {TVerdict::Unreadable, damagedText};
  if (played == 0) return {TVerdict::Unreadable, QStringLiteral("no tiene audio que se pueda decodificar")};

  const double playedSeconds = double(played) / rate;
  const double askedSeconds = expected.lengthMs / 1000.0;
  // The tolerance is the largest decoded frame, or 1024 frames when none was measured. At 48000 Hz
  // a 30 s request is 1440000 frames, and 1438976 to 1441024 decoded frames pass.
  const int64_t tolerance = decoder->LargestFrame() > 0 ? decoder->LargestFrame() : kAacFrame;
  if (std::llabs(played - MsToFrames(expected.lengthMs, rate)) > tolerance)
    return {TVerdict::Short,
            QStringLiteral("dura %1 s y se pidieron %2 s%3")
                .arg(Seconds(playedSeconds), Seconds(askedSeconds),
                     damaged > 0 ? QStringLiteral("; el archivo termina a medias") : QString())};
  // Damage at the very end with the right length still makes the clip unreadable.
  if (damaged > 0) return {TVerdict::Unreadable, damagedText};
  if (const std::optional<TVerification> missing = MissingPartOfItem(expected)) return *missing;

  const double level = aired.LevelDb();
  // An empty stretch or a minus-infinity level means all-zero samples or no samples at all.
  if (aired.Frames() == 0 || !std::isfinite(level))
    return {TVerdict::Silent, QStringLiteral("el spot no tiene señal")};
  if (level < expected.silenceThresholdDb)
    return {TVerdict::Silent, QStringLiteral("el spot tiene un nivel de %1, por debajo de %2")
                                  .arg(LevelText(level), LevelText(expected.silenceThresholdDb))};
  // Compared in integers as quiet frames × 1000 against 2000 ms × rate, which means at least 2 s
  // of quiet windows.
  if (aired.LongestQuiet() * 1000 >= kDropoutMinimumMs * rate)
    return {TVerdict::Silent,
            QStringLiteral("el spot queda %1 s por debajo de %2 desde el segundo %3 del clarigo")
                .arg(Seconds(double(aired.LongestQuiet()) / rate), LevelText(kDropoutThresholdDb),
                     Seconds(double(aired.LongestQuietStart()) / rate))};
  // Reports the first cut's length to the millisecond, and the total only when there is more than
  // one.
  if (cuts.Count() > 0)
    return {
        TVerdict::Dropout,
        QStringLiteral("el spot se corta: %1 s de silencio digital (por debajo de %2) desde el segundo %3 "
                       "del clarigo%4")
            .arg(QString::number(double(cuts.FirstLength()) / rate, 'f', 3), LevelText(kDigitalSilenceDb),
                 Seconds(double(cuts.FirstStart()) / rate),
                 cuts.Count() > 1 ? QStringLiteral("; %1 cortes en total").arg(cuts.Count()) : QString())};
  return {TVerdict::Ok, QStringLiteral("dura %1 s; el spot tiene un nivel de %2")
                            .arg(Seconds(playedSeconds), LevelText(level))};
}

QString VerificationFailure(const QString& clip, const TVerification& verification) {
  return QStringLiteral("El clarigo \"%1\" no pasó la verificación: %2 (%3)")
      .arg(QDir::toNativeSeparators(clip), VerdictName(verification.verdict), verification.detail);
}
