/*
 * Exercises the audio matcher directly: ReadReference loads a reference spot, and MatchClip
 * compares it with a clip that has the spot placed at a chosen offset, giving back a verdict, a
 * score, an optional start and a detail text. Each clip holds the spot with kMarginMs of margin
 * either side, so an airing lateMs late should be placed at kMarginMs plus lateMs, within
 * kToleranceMs. Another spot must score below kDefaultMatchThreshold and get no start. A spot
 * running past either end of the clip is partial but still placed. Undecodable clips and
 * unreadable references state their reason, and verdict names convert both ways.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <ostream>

#include "Spots.h"
#include "TestEnv.h"
#include "match/AudioMatch.h"

namespace {
// The spot's logged start lies this far into each clip, as the batch's margin puts it.
constexpr long long kMarginMs = 3000;
// How far, in milliseconds, a found start may lie from where the spot was placed.
constexpr long long kToleranceMs = 20;

// A reference that cannot be read fails the current test but still returns a default reference, so
// the test body keeps running and reports its own expectations as well.
TReferenceAudio Reference(TSpot spot) {
  QString error;
  std::optional<TReferenceAudio> reference = ReadReference(SpotFile(spot), error);
  if (!reference) ADD_FAILURE() << error.toStdString();
  return reference.value_or(TReferenceAudio{});
}

// A clip cut around a logged airing of `spot` (the margin either side), the spot having gone out
// `lateMs` after its logged start.
QString Clip(TSpot spot, long long lateMs) {
  // Example: lateMs -1700 puts the spot 1300 ms into a clip 6000 ms longer than the spot, so the
  // spot still fits whole; lateMs 12000 starts it at 15000 ms, past the clip's end minus the
  // spot's length.
  return AiredSpot(spot, kMarginMs + lateMs, SpotLengthMs(spot) + 2 * kMarginMs);
}

const char* SpotName(TSpot spot) {
  switch (spot) {
    case TSpot::SpeechA:
      return "martillo";
    case TSpot::SpeechB:
      return "espiga";
    case TSpot::Music:
      return "tonada";
  }
  // Reached only for a value outside the three listed, giving an empty name.
  return "";
}

struct TOnTime {
  TSpot spot;
  long long lateMs;
};
void PrintTo(const TOnTime& c, std::ostream* os) { *os << SpotName(c.spot) << " " << c.lateMs << " ms"; }

class MatchOnTime : public ::testing::TestWithParam<TOnTime> {};

// An on-time or slightly shifted airing must give Coincide, a score at least the default
// threshold, and a start within kToleranceMs of the true offset.
TEST_P(MatchOnTime, FindsTheSpotWholeAndPlacesItWithinTwentyMilliseconds) {
  const TOnTime c = GetParam();
  const TAudioMatch match = MatchClip(Reference(c.spot), Clip(c.spot, c.lateMs));
  EXPECT_EQ(match.verdict, TMatchVerdict::Coincide) << match.detail.toStdString();
  EXPECT_GE(match.score, kDefaultMatchThreshold);
  ASSERT_TRUE(match.startMs.has_value()) << match.detail.toStdString();
  EXPECT_NEAR(*match.startMs, kMarginMs + c.lateMs, kToleranceMs);
}

// Lateness of -1700 and 2300 ms keeps the whole spot inside the 3000 ms margins, so each case
// should count as a full coincidence.
INSTANTIATE_TEST_SUITE_P(Airings, MatchOnTime,
                         ::testing::Values(TOnTime{TSpot::SpeechA, 0}, TOnTime{TSpot::SpeechA, 2300},
                                           TOnTime{TSpot::SpeechA, -1700}, TOnTime{TSpot::SpeechB, 2300},
                                           TOnTime{TSpot::Music, 0}, TOnTime{TSpot::Music, -1700}));

struct TOtherSpot {
  TSpot aired;
  TSpot reference;
};
void PrintTo(const TOtherSpot& c, std::ostream* os) {
  *os << SpotName(c.aired) << " against " << SpotName(c.reference);
}

class MatchOtherSpot : public ::testing::TestWithParam<TOtherSpot> {};

// A different spot must give NoCoincide, a score below threshold, no start, and count as a
// failure.
TEST_P(MatchOtherSpot, AnotherSpotDoesNotMatch) {
  const TOtherSpot c = GetParam();
  const TAudioMatch match = MatchClip(Reference(c.reference), Clip(c.aired, 0));
  EXPECT_EQ(match.verdict, TMatchVerdict::NoCoincide) << match.detail.toStdString();
  EXPECT_LT(match.score, kDefaultMatchThreshold);
  EXPECT_FALSE(match.startMs.has_value());
  EXPECT_TRUE(match.Failed());
}

INSTANTIATE_TEST_SUITE_P(Spots, MatchOtherSpot,
                         ::testing::Values(TOtherSpot{TSpot::SpeechA, TSpot::SpeechB},
                                           TOtherSpot{TSpot::SpeechB, TSpot::SpeechA},
                                           TOtherSpot{TSpot::Music, TSpot::SpeechA},
                                           TOtherSpot{TSpot::SpeechA, TSpot::Music}));

// Starting 15000 ms into the clip, the spot's last 9000 ms fall beyond the clip's end: the verdict
// is Parcial and counts as failed, yet the start is still found where it aired.
TEST(Match, ASpotTwelveSecondsLateIsPartialAndPlacedWhereItAired) {
  for (const TSpot spot : {TSpot::SpeechA, TSpot::Music}) {
    const TAudioMatch match = MatchClip(Reference(spot), Clip(spot, 12000));
    EXPECT_EQ(match.verdict, TMatchVerdict::Parcial) << match.detail.toStdString();
    EXPECT_TRUE(match.Failed());
    ASSERT_TRUE(match.startMs.has_value());
    EXPECT_NEAR(*match.startMs, kMarginMs + 12000, kToleranceMs);
  }
}

// The clip is exactly the spot's length but the spot begins 6000 ms before it, so its first 6 s
// are missing and the start comes out negative.
TEST(Match, ASpotWhoseHeadWasCutOffIsPartial) {
  const TReferenceAudio reference = Reference(TSpot::SpeechA);
  const TAudioMatch match =
      MatchClip(reference, AiredSpot(TSpot::SpeechA, -6000, SpotLengthMs(TSpot::SpeechA)));
  EXPECT_EQ(match.verdict, TMatchVerdict::Parcial) << match.detail.toStdString();
  ASSERT_TRUE(match.startMs.has_value());
  EXPECT_NEAR(*match.startMs, -6000, kToleranceMs);
}

// A file of plain text under an audio extension cannot be decoded; the matcher reports NoCoincide
// and a detail starting with the reason rather than failing silently.
TEST(Match, AClipThatCannotBeDecodedDoesNotMatchAndSaysWhy) {
  const QString broken = TestEnv::NewTempFolder() + QStringLiteral("/roto.m4a");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("esto no es audio");
  file.close();
  const TAudioMatch match = MatchClip(Reference(TSpot::SpeechA), broken);
  EXPECT_EQ(match.verdict, TMatchVerdict::NoCoincide);
  EXPECT_TRUE(match.detail.startsWith(QStringLiteral("el clarigo no se puede leer")))
      << match.detail.toStdString();
}

// A missing reference file yields no value, and the error string explains why.
TEST(Match, AReferenceThatCannotBeReadIsRefusedWithItsReason) {
  QString error;
  EXPECT_FALSE(ReadReference(TestEnv::NewTempFolder() + QStringLiteral("/falta.mp3"), error).has_value());
  EXPECT_TRUE(error.startsWith(QStringLiteral("no se puede leer su audio"))) << error.toStdString();
}

// Every verdict's name must parse back to the same verdict, NoCoincide's name is the two-word
// Spanish text, and an unknown name parses to nothing.
TEST(Match, VerdictNamesRoundTrip) {
  for (const TMatchVerdict verdict : {TMatchVerdict::Coincide, TMatchVerdict::NoCoincide,
                                      TMatchVerdict::Parcial, TMatchVerdict::SinReferencia})
    EXPECT_EQ(MatchVerdictFromName(MatchVerdictName(verdict)), verdict);
  EXPECT_EQ(MatchVerdictName(TMatchVerdict::NoCoincide), QStringLiteral("no coincide"));
  EXPECT_FALSE(MatchVerdictFromName(QStringLiteral("quizá")).has_value());
}
}  // namespace
