/*
 * Runs generate through the CLI on a DALET log whose keys name reference WAVs in a station's
 * references folder. It checks the match written for each clip in the manifest, the exit code and
 * messages, the --follow-air cut, the INI search reach, and what verify reports later. SetUp
 * copies two spots under the keys MARTILLO and ESPIGA and points station 1 at that folder. Each
 * test places airings with Place and logs them with WriteDalet before calling Generate. A failed
 * match makes generate exit with 1, while the clip's own veredicto stays ok.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CliGenerateFixture.h"
#include "Spots.h"
#include "proof/Manifest.h"
#include "support/FileHash.h"

namespace {
constexpr long long kHourMs = 120000;

class MatchBatchTest : public CliGenerateTest {
 protected:
  void SetUp() override {
    CliGenerateTest::SetUp();
    references_ = TestEnv::NewTempFolder(QStringLiteral("referencias"));
    QFile::copy(SpotFile(TSpot::SpeechA), references_ + QStringLiteral("/MARTILLO.wav"));
    QFile::copy(SpotFile(TSpot::SpeechB), references_ + QStringLiteral("/ESPIGA.wav"));
    const TRun set = Cli({QStringLiteral("station"), QStringLiteral("set"), QStringLiteral("1"),
                          QStringLiteral("--references"), references_});
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
  }

  // Returns the manifest's clarigos array. An unreadable file gives an empty array, so the
  // callers' size assertions fail rather than indexing into nothing.
  static QJsonArray ManifestClips(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("clarigos")).toArray();
  }

  QString references_;
};

// Four logged airings of 11:00:20 on four hours: the right spot on time, another spot, a key without a
// reference file, and the right spot gone out 12 s late.
TEST_F(MatchBatchTest, EveryClipGetsItsMatchInTheManifestAndFailuresAreCountedAndListed) {
  // The airings at 11, 12 and 13 sit 20 s into their recording and match the 20 s log time; the
  // 14:00 airing sits 32 s in, 12 s after its logged start.
  Place(AiredSpot(TSpot::SpeechA, 20000, kHourMs), At(11, 0, 0));
  Place(AiredSpot(TSpot::SpeechA, 20000, kHourMs), At(12, 0, 0));
  Place(AiredSpot(TSpot::SpeechA, 20000, kHourMs), At(13, 0, 0));
  Place(AiredSpot(TSpot::SpeechA, 32000, kHourMs), At(14, 0, 0));
  // Rounds the spot length up to whole seconds for the log (15200 ms gives (15200 + 999) / 1000 =
  // 16 s), so the logged span is never shorter than the spot.
  const int seconds = int((SpotLengthMs(TSpot::SpeechA) + 999) / 1000);
  // 12:00 logs ESPIGA over an airing of MARTILLO's audio, and 13:00 logs a key that has no
  // reference file.
  WriteDalet({{QStringLiteral("11:00:20"), seconds, QStringLiteral("MARTILLO")},
              {QStringLiteral("12:00:20"), seconds, QStringLiteral("ESPIGA")},
              {QStringLiteral("13:00:20"), seconds, QStringLiteral("FALTA")},
              {QStringLiteral("14:00:20"), seconds, QStringLiteral("MARTILLO")}});

  const TRun run = Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("3")});
  const QString all = run.out.join(u'\n') + u'\n' + run.err;
  // Two clips fail their match, so the run exits with 1 even though all four clips were written.
  EXPECT_EQ(run.code, 1) << all.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("Se generaron 4 de 4 clarigos; 2 no coinciden con su audio.")))
      << all.toStdString();
  const QString other = Clip(out_, QStringLiteral("20231116_120020"));
  const QString late = Clip(out_, QStringLiteral("20231116_140020"));
  // Only the no coincide and parcial clips are reported as failures; the sin referencia clip is
  // not counted among the two.
  for (const QString& failed : {QStringLiteral("El clarigo \"%1\" no coincide con su audio: no coincide (")
                                    .arg(QDir::toNativeSeparators(other)),
                                QStringLiteral("El clarigo \"%1\" no coincide con su audio: parcial (")
                                    .arg(QDir::toNativeSeparators(late))})
    EXPECT_TRUE(all.contains(failed)) << failed.toStdString() << "\n" << all.toStdString();

  const QJsonArray clips = ManifestClips(run.manifest);
  ASSERT_EQ(clips.size(), 4);
  struct TExpected {
    const char* verdict;
    const char* reference;  // empty: none
    const char* airedAt;    // to the second; empty: not measured
  };
  // The late spot is parcial because its clip, cut at the logged time, loses the spot's end; its
  // airedAt shows 14:00:32.
  const TExpected expected[] = {{"coincide", "MARTILLO.wav", "2023-11-16T11:00:20"},
                                {"no coincide", "ESPIGA.wav", ""},
                                {"sin referencia", "", ""},
                                {"parcial", "MARTILLO.wav", "2023-11-16T14:00:32"}};
  for (int i = 0; i < 4; ++i) {
    const QJsonObject clip = clips[i].toObject();
    const QJsonObject match = clip.value(QStringLiteral("match")).toObject();
    SCOPED_TRACE(i);
    EXPECT_EQ(match.value(QStringLiteral("verdict")).toString(), QLatin1String(expected[i].verdict));
    EXPECT_EQ(clip.value(QStringLiteral("veredicto")).toString(), QStringLiteral("ok"))
        << "the other verdicts stand alone";
    const QString reference = match.value(QStringLiteral("reference")).toString();
    // An empty reference means there is no hash to check, and airedAt must then be null.
    if (*expected[i].reference) {
      EXPECT_EQ(reference, references_ + u'/' + QLatin1String(expected[i].reference));
      // The recorded hash must equal the reference file's current SHA-256; verify later compares
      // against this value.
      EXPECT_EQ(match.value(QStringLiteral("referenceSha256")).toString(), FileSha256(reference));
    } else {
      EXPECT_TRUE(reference.isEmpty());
      EXPECT_TRUE(match.value(QStringLiteral("airedAt")).isNull());
    }
    if (*expected[i].airedAt) {
      EXPECT_TRUE(
          match.value(QStringLiteral("airedAt")).toString().startsWith(QLatin1String(expected[i].airedAt)))
          << match.value(QStringLiteral("airedAt")).toString().toStdString();
      // Wherever an airing was measured, the score must reach 0.5, and that includes the parcial
      // clip.
      EXPECT_GE(match.value(QStringLiteral("score")).toDouble(), 0.5);
    }
  }
  EXPECT_NEAR(
      clips[0].toObject()[QStringLiteral("match")].toObject()[QStringLiteral("offsetSeconds")].toDouble(),
      0.0, 0.02);
  // 12 s is the 32 s placement minus the 20 s logged offset.
  EXPECT_NEAR(
      clips[3].toObject()[QStringLiteral("match")].toObject()[QStringLiteral("offsetSeconds")].toDouble(),
      12.0, 0.02);
  // Read back as verify reads it.
  QString reason;
  // Reads the manifest through ReadManifest, as verify does, so the verdicts, offsets and
  // threshold are checked after the JSON round trip too.
  const std::optional<TManifest> read = ReadManifest(run.manifest, reason);
  ASSERT_TRUE(read.has_value()) << reason.toStdString();
  EXPECT_TRUE(read->matched);
  EXPECT_EQ(read->matchThreshold, kDefaultMatchThreshold);
  ASSERT_TRUE(read->clips[3].match.has_value());
  EXPECT_EQ(read->clips[3].match->verdict, TMatchVerdict::Parcial);
  ASSERT_TRUE(read->clips[3].match->offsetSeconds.has_value());
  EXPECT_NEAR(*read->clips[3].match->offsetSeconds, 12.0, 0.02);
  ASSERT_TRUE(read->clips[2].match.has_value());
  EXPECT_EQ(read->clips[2].match->verdict, TMatchVerdict::SinReferencia);
  EXPECT_FALSE(read->clips[2].match->airedAt.has_value());
}

// The spot logged at 14:00:20 aired 12 s late: the clip cuts its end off. The recordings around the logged
// time hold it whole (the hour before is missing, so the search keeps to the logged hour); --follow-air
// cuts the clip around where it aired, and the manifest keeps the logged start beside the measured one.
TEST_F(MatchBatchTest, ASpotAiredLateIsFoundNearbyAndFollowAirCutsItsClipThere) {
  Place(AiredSpot(TSpot::SpeechA, 32000, kHourMs), At(14, 0, 0));
  const int seconds = int((SpotLengthMs(TSpot::SpeechA) + 999) / 1000);
  WriteDalet({{QStringLiteral("14:00:20"), seconds, QStringLiteral("MARTILLO")}});
  const QString clip = Clip(out_, QStringLiteral("20231116_140020"));
  const QString reference = references_ + QStringLiteral("/MARTILLO.wav");
  for (const bool follow : {false, true}) {
    SCOPED_TRACE(follow);
    QStringList options{QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("3"),
                        QStringLiteral("--force")};
    if (follow) options << QStringLiteral("--follow-air");
    const TRun run = Generate(options);
    const QString all = run.out.join(u'\n') + u'\n' + run.err;
    // Without --follow-air, the clip cut at 14:00:20 holds only part of the spot and the run exits
    // 1. Following the air, the clip is cut around 14:00:32 and matches.
    EXPECT_EQ(run.code, follow ? 0 : 1) << all.toStdString();
    const QJsonArray clips = ManifestClips(run.manifest);
    ASSERT_EQ(clips.size(), 1) << all.toStdString();
    const QJsonObject entry = clips[0].toObject();
    const QJsonObject match = entry.value(QStringLiteral("match")).toObject();
    EXPECT_EQ(match.value(QStringLiteral("verdict")).toString(),
              follow ? QStringLiteral("coincide") : QStringLiteral("parcial"));
    EXPECT_EQ(match.value(QStringLiteral("followedAir")).toBool(), follow);
    EXPECT_NEAR(match.value(QStringLiteral("offsetSeconds")).toDouble(), 12.0, 0.02);
    EXPECT_TRUE(entry.value(QStringLiteral("inicioAire"))
                    .toString()
                    .startsWith(QStringLiteral("2023-11-16T14:00:20")))
        << "the logged start stays";
    EXPECT_TRUE(
        match.value(QStringLiteral("airedAt")).toString().startsWith(QStringLiteral("2023-11-16T14:00:32")));
    EXPECT_EQ(entry.value(QStringLiteral("veredicto")).toString(), QStringLiteral("ok"));
    // The clip itself, read as support reads it: the spot whole inside it only when followed.
    const TRun check = Cli({QStringLiteral("match"), clip, reference});
    EXPECT_EQ(check.code, follow ? 0 : 1) << check.out.join(u'\n').toStdString();
    if (!follow) {
      EXPECT_TRUE(
          all.contains(QStringLiteral("en la grabación sale completo a las 14:00:32, 12.0 s después")))
          << all.toStdString();
      // A partial clip is not passed to verify; the loop moves on to the followed pass.
      continue;
    }
    // verify re-checks the followed clip's match and must find that it still holds.
    const TRun verify = Cli({QStringLiteral("verify"), run.manifest});
    EXPECT_EQ(verify.code, 0) << verify.out.join(u'\n').toStdString();
  }
}

// How far the search reaches is the INI's: 0 searches nothing, 10 s does not reach the end of a spot 12 s
// late, and a value that is not a number keeps the 30 s.
TEST_F(MatchBatchTest, TheSearchReachesAsFarAsTheIniSays) {
  Place(AiredSpot(TSpot::SpeechA, 32000, kHourMs), At(14, 0, 0));
  const int seconds = int((SpotLengthMs(TSpot::SpeechA) + 999) / 1000);
  WriteDalet({{QStringLiteral("14:00:20"), seconds, QStringLiteral("MARTILLO")}});
  const struct {
    const char* value;
    const char* verdict;
  } cases[] = {{"0", "parcial"}, {"10", "parcial"}, {"treinta", "coincide"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Each case rewrites clarigos.ini in the home folder with only BusquedaSegundos, so no setting
    // carries over from one case to the next.
    QFile ini(QDir(home_).filePath(QStringLiteral("clarigos.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QByteArray("[CONFIG]\r\nBusquedaSegundos=") + c.value + "\r\n");
    ini.close();
    // --follow-air is on in every case, so a search that reaches the whole spot moves the clip and
    // turns it coincide.
    const TRun run = Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("3"),
                               QStringLiteral("--force"), QStringLiteral("--follow-air")});
    const QJsonArray clips = ManifestClips(run.manifest);
    ASSERT_EQ(clips.size(), 1) << run.err.toStdString();
    const QJsonObject match = clips[0].toObject().value(QStringLiteral("match")).toObject();
    EXPECT_EQ(match.value(QStringLiteral("verdict")).toString(), QLatin1String(c.verdict));
    // No case may print the sale completo note: the short reaches find nothing whole, and the 30 s
    // case ends coincide.
    EXPECT_FALSE(match.value(QStringLiteral("detail")).toString().contains(QStringLiteral("sale completo")))
        << "nothing whole was found around the clip";
  }
}

TEST_F(MatchBatchTest, AStationWithoutReferencesMatchesNothing) {
  // Clears references and map with empty values; the clip then carries no match key at all, and
  // the run exits 0.
  ASSERT_EQ(Cli({QStringLiteral("station"), QStringLiteral("set"), QStringLiteral("1"),
                 QStringLiteral("--references="), QStringLiteral("--map=")})
                .code,
            0);
  Place(AiredSpot(TSpot::SpeechA, 20000, kHourMs), At(11, 0, 0));
  WriteDalet({{QStringLiteral("11:00:20"), 16, QStringLiteral("MARTILLO")}});
  const TRun run = Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("3")});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  const QJsonArray clips = ManifestClips(run.manifest);
  ASSERT_EQ(clips.size(), 1);
  EXPECT_FALSE(clips[0].toObject().contains(QStringLiteral("match")));
}

TEST_F(MatchBatchTest, VerifyMatchesAgainWhileTheReferenceIsThereAndCatchesAChangedOne) {
  Place(AiredSpot(TSpot::SpeechA, 20000, kHourMs), At(11, 0, 0));
  WriteDalet({{QStringLiteral("11:00:20"), 16, QStringLiteral("MARTILLO")}});
  const TRun run = Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("3")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  // While MARTILLO.wav is unchanged, verify re-runs the match and finds that it holds.
  const TRun holds = Cli({QStringLiteral("verify"), run.manifest});
  EXPECT_EQ(holds.code, 0) << holds.out.join(u'\n').toStdString();

  const QString reference = references_ + QStringLiteral("/MARTILLO.wav");
  const QString clip = QDir::toNativeSeparators(Clip(out_, QStringLiteral("20231116_110020")));
  // Replacing the reference with ESPIGA's audio changes its SHA-256, which verify reports along
  // with the new hash. The new match gives no coincide, and verify exits 1.
  ASSERT_TRUE(QFile::remove(reference));
  ASSERT_TRUE(QFile::copy(SpotFile(TSpot::SpeechB), reference));
  const TRun changed = Cli({QStringLiteral("verify"), run.manifest});
  EXPECT_EQ(changed.code, 1);
  const QString said = changed.out.join(u'\n');
  EXPECT_TRUE(
      said.contains(QStringLiteral("El audio del anuncio \"%1\" del clarigo \"%2\" cambió: su SHA-256 es %3")
                        .arg(QDir::toNativeSeparators(reference), clip, FileSha256(reference))))
      << said.toStdString();
  EXPECT_TRUE(
      said.contains(QStringLiteral("El clarigo \"%1\" da ahora la coincidencia no coincide (").arg(clip)))
      << said.toStdString();

  // A reference no longer there is not checked: the clip's own checks still hold.
  ASSERT_TRUE(QFile::remove(reference));
  EXPECT_EQ(Cli({QStringLiteral("verify"), run.manifest}).code, 0);
}
}  // namespace
