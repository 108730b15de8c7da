#pragma once
// The check of a proof clip after its cut: it is decoded completely (as the program's own player decodes
// it) and must decode without errors, play as long as the window the splitter was asked for (within one
// audio frame), hold the whole aired item, and carry it unbroken: the item's stretch has an RMS level
// above the silence threshold, no stretch of 2 s or more below -70 dBFS (a logger dropout) and no run of
// 10 ms or more of digital silence (below -90 dBFS) between sound (a cut in the audio). Safe on any
// thread.
#include <QString>
#include <QStringList>
#include <optional>

#include "match/ReferenceAudio.h"

enum class TVerdict { Ok, Silent, Short, Unreadable, Incomplete, Dropout };

// "ok", "silencio", "corto", "ilegible", "incompleto", "corte": the names the manifest and the messages
// use.
QString VerdictName(TVerdict verdict);
std::optional<TVerdict> VerdictFromName(const QString& name);

inline constexpr double kDefaultSilenceThresholdDb = -50.0;
inline constexpr double kDropoutThresholdDb = -70.0;
inline constexpr long long kDropoutMinimumMs = 2000;
// Digital silence: every sample within one step of zero in 16 bits (-90.3 dBFS).
inline constexpr double kDigitalSilenceDb = -90.0;
inline constexpr long long kDigitalSilenceMinimumMs = 10;
// The log's moments and lengths are whole seconds, so the joins between one item and the next may lie
// up to a second inside either end of the item's stretch: cuts are looked for between these edges.
inline constexpr long long kCutSearchEdgeMs = 1000;

struct TClipExpectation {
  long long lengthMs = 0;       // the window the splitter was asked to cut
  long long airedFromMs = 0;    // where the aired item starts, from the clip's start (negative: before it)
  long long airedLengthMs = 0;  // how long the item aired
  double silenceThresholdDb = kDefaultSilenceThresholdDb;
};

struct TVerification {
  TVerdict verdict = TVerdict::Ok;
  QString detail;  // what was measured, in words for the station engineer
  bool Passed() const { return verdict == TVerdict::Ok; }
};

// With `sound`, the clip's sound mixed to mono is kept there too (for the matcher, which then needs no
// decoding of its own); its rate is set only when the whole clip was decoded.
TVerification VerifyClip(const QString& path, const TClipExpectation& expected, TMonoSound* sound = nullptr);

// What the window leaves out of the item, without decoding: `incompleto` with the seconds missing, or
// nothing when the window holds the whole item.
std::optional<TVerification> MissingPartOfItem(const TClipExpectation& expected);

// The verdict once the splitter's warnings about the clip's source are counted: a clip that otherwise
// passes (or was not judged, or has a cut) but whose join the splitter could not make seamless gets
// `corte`, with the warnings first in its detail. Other failures stay as they are.
std::optional<TVerification> WithSplitterWarnings(std::optional<TVerification> verification,
                                                  const QStringList& warnings);

// The error line of a clip that did not pass: "El clarigo "…" no pasó la verificación: …".
QString VerificationFailure(const QString& clip, const TVerification& verification);
