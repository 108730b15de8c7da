/*
 * Runs the command-line program's match subcommand as a separate process and checks both the
 * verdict it prints and its exit code: 0 for a coincidence, 1 for a no-match or a partial, 2 for
 * bad input. Each parameterised case builds a clip with the aired spot placed startMs into it and
 * passes it with a reference spot file. A station home whose clarigos.ini raises
 * UmbralCoincidencia makes an airing that would otherwise match fail.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <ostream>

#include "Spots.h"
#include "TestEnv.h"

namespace {
// One airing checked against one reference; says is a piece of text that must appear somewhere in
// stdout.
struct TCase {
  TSpot aired;
  long long startMs;
  TSpot reference;
  int exitCode;
  const char* says;
};

// Names each case in gtest output by its start and expected exit code, since two cases share the
// same spots.
void PrintTo(const TCase& c, std::ostream* os) { *os << c.startMs << " ms, exit " << c.exitCode; }

class MatchCommand : public ::testing::TestWithParam<TCase> {};

TEST_P(MatchCommand, PrintsTheVerdictAndExitsByIt) {
  const TCase c = GetParam();
  // The clip is the spot's length plus 6000 ms, so a spot starting at 5300 ms fits whole, while
  // one starting at 15000 ms runs 9000 ms past the clip's end and comes out partial.
  const QString clip = AiredSpot(c.aired, c.startMs, SpotLengthMs(c.aired) + 6000);
  QString out, err;
  EXPECT_EQ(TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE),
                         {QStringLiteral("match"), clip, SpotFile(c.reference)}, &out, &err),
            c.exitCode)
      << err.toStdString();
  EXPECT_TRUE(out.contains(QString::fromUtf8(c.says))) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, MatchCommand,
    ::testing::Values(TCase{TSpot::SpeechA, 5300, TSpot::SpeechA, 0, ": coincide; puntuación 0."},
                      TCase{TSpot::SpeechA, 5300, TSpot::SpeechA, 0, "empieza en el segundo 5.3"},
                      TCase{TSpot::SpeechA, 3000, TSpot::SpeechB, 1, ": no coincide; puntuación 0."},
                      TCase{TSpot::SpeechA, 15000, TSpot::SpeechA, 1, ": parcial; puntuación 0."}));

TEST(MatchCommandInput, AMissingFileIsBadInput) {
  QString out, err;
  EXPECT_EQ(
      TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE),
                   {QStringLiteral("match"), SpotFile(TSpot::SpeechA), QStringLiteral("/no/existe.mp3")},
                   &out, &err),
      2);
  EXPECT_TRUE(err.contains(QStringLiteral("No existe el archivo \"/no/existe.mp3\"."))) << err.toStdString();
  // With only one file after match, the arguments themselves are bad input and also give exit code
  // 2.
  EXPECT_EQ(TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE),
                         {QStringLiteral("match"), SpotFile(TSpot::SpeechA)}, &out, &err),
            2);
}

TEST(MatchCommandSettings, TheStationsThresholdDecides) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("home"));
  QFile ini(home + QStringLiteral("/clarigos.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // A threshold of 0.99 sits above the score this airing reaches, which is printed as
  // 0.8-something, so the verdict turns to no coincide and the exit code to 1.
  ini.write("[CONFIG]\r\nUmbralCoincidencia=0.99\r\n");
  ini.close();
  const QString clip = AiredSpot(TSpot::SpeechA, 3000, SpotLengthMs(TSpot::SpeechA) + 6000);
  QString out;
  EXPECT_EQ(
      TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE),
                   {QStringLiteral("--home"), home, QStringLiteral("match"), clip, SpotFile(TSpot::SpeechA)},
                   &out),
      1);
  EXPECT_TRUE(out.contains(QStringLiteral(": no coincide; puntuación 0.8"))) << out.toStdString();
}
}  // namespace
