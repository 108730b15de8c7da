/*
 * Runs the command-line generate for a booth station whose report rows live on a test MariaDB
 * server, and checks that each clip's match finds its reference audio. The station's --map
 * rewrites the booth's d:/audio/ prefix to a local folder. When the mapped file is absent, the
 * row's key names a file in the references folder instead. SetUp skips the test when there is no
 * server, and TearDown drops the booth databases.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CliGenerateFixture.h"
#include "ReporteAureviaFixture.h"
#include "Spots.h"

namespace {
constexpr long long kHourMs = 120000;
constexpr int kYear = 2043;  // a year of this test's own on the shared server

// A booth station on the private MariaDB whose log names the files it played in a Windows booth's terms.
class BoothMatchTest : public CliGenerateTest, public TBoothTables {
 protected:
  void SetUp() override {
    CliGenerateTest::SetUp();
    if (HasFatalFailure()) return;
    if (!ConnectBooth()) GTEST_SKIP() << "sin servidor MariaDB de pruebas (scripts/test.sh lo arranca)";
    boothAudio_ = TestEnv::NewTempFolder(QStringLiteral("cabina"));
    references_ = TestEnv::NewTempFolder(QStringLiteral("referencias"));
    ASSERT_TRUE(QDir(boothAudio_).mkpath(QStringLiteral("Comerciales")));
    // The booth copy is stored in lower case under Comerciales, while the log names it in upper
    // case with backslashes, so finding it through the map means ignoring both case and
    // separators.
    ASSERT_TRUE(
        QFile::copy(SpotFile(TSpot::SpeechA), boothAudio_ + QStringLiteral("/Comerciales/spot0001.wav")));
    // SpeechB exists only in the references folder, under its key, for the row whose mapped file
    // is missing.
    ASSERT_TRUE(QFile::copy(SpotFile(TSpot::SpeechB), references_ + QStringLiteral("/SPOT0002.wav")));
    // --extra= with no value leaves the extra empty. The map pairs the booth prefix with the local
    // folder, trailing slash included.
    const TRun set =
        Cli({QStringLiteral("station"), QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("--booth"),
             boothHost_, QStringLiteral("--extra="), QStringLiteral("--references"), references_,
             QStringLiteral("--map"), QStringLiteral("d:/audio/=") + boothAudio_ + u'/'});
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
  }
  void TearDown() override { DropBoothDatabases(); }

  QString boothAudio_, references_;
};

// One row's Archivo maps to the local copy of the booth's disk; the other's mapped file is missing, so its
// key is looked for in the reference folder.
TEST_F(BoothMatchTest, ABoothRowsWindowsPathIsFoundThroughTheMapElseByKey) {
  Place(AiredSpot(TSpot::SpeechA, 20000, kHourMs), At(11, 0, 0, 16, 11, kYear));
  Place(AiredSpot(TSpot::SpeechB, 20000, kHourMs), At(12, 0, 0, 16, 11, kYear));
  // Both airings go into the recordings first; then the booth's month table for 16 November of
  // kYear is created, before any rows are added.
  CreateMonthTable(At(0, 0, 0, 16, 11, kYear));
  struct TRow {
    int hour;
    TSpot spot;
    const char* key;
    const char* archivo;
    QString reference;
  };
  const TRow rows[] = {
      {11, TSpot::SpeechA, "SPOT0001", "D:\\AUDIO\\COMERCIALES\\SPOT0001.WAV",
       boothAudio_ + QStringLiteral("/Comerciales/spot0001.wav")},
      {12, TSpot::SpeechB, "SPOT0002", "D:\\AUDIO\\COMERCIALES\\FALTA.WAV",
       references_ + QStringLiteral("/SPOT0002.wav")},
  };
  for (const TRow& row : rows) {
    const long long lengthMs = SpotLengthMs(row.spot);
    const TDateTime start = At(row.hour, 0, 20, 16, 11, kYear);
    // Each row starts 20 s into its hour and ends after the spot's own length, so the logged span
    // covers the whole spot.
    AddRow(start, TDateTime::FromMilliseconds(Milliseconds(start) + lengthMs), 1, 2, QLatin1String(row.key),
           QStringLiteral("Cliente"), QStringLiteral("CARTUCHERA"), 0, QLatin1String(row.archivo));
  }

  const QString day = QStringLiteral("%1-11-16").arg(kYear);
  const TRun run = Cli({QStringLiteral("generate"), QStringLiteral("--station"), kStation,
                        QStringLiteral("--from"), day, QStringLiteral("--to"), day, QStringLiteral("--out"),
                        out_, QStringLiteral("--margin"), QStringLiteral("3")});
  const QString all = run.out.join(u'\n') + u'\n' + run.err;
  ASSERT_EQ(run.code, 0) << all.toStdString();
  QFile file(run.manifest);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << all.toStdString();
  const QJsonArray clips =
      QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("clarigos")).toArray();
  ASSERT_EQ(clips.size(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QJsonObject match = clips[i].toObject().value(QStringLiteral("match")).toObject();
    EXPECT_EQ(match.value(QStringLiteral("verdict")).toString(), QStringLiteral("coincide"));
    // The test expects the manifest to list clips in log order, so clip i belongs to rows[i].
    EXPECT_EQ(match.value(QStringLiteral("reference")).toString(), rows[i].reference);
    // Both spots were placed 20 s into their recording and logged at 20 s past the hour, so the
    // measured offset is about zero.
    EXPECT_NEAR(match.value(QStringLiteral("offsetSeconds")).toDouble(), 0.0, 0.02);
  }
}
}  // namespace
