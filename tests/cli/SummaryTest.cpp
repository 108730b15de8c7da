// generate --summary for one station: the run's account as JSON, written when the run ends whatever came
// of it, its clips that did not pass counted by verdict, and replaced by the next run's.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CliFixture.h"
#include "TestEnv.h"
#include "support/ProgramInfo.h"

namespace {
// A missing file, or JSON that is not an object, gives an empty object. The later value() checks
// then fail on absent keys rather than crashing the test.
QJsonObject ReadJson(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

// The file that the run's "Manifiesto: FILE" line names.
QString ManifestOf(const TCliRun& run) {
  // Exactly one output line must mention the manifest; none or several give an empty path. mid(12)
  // drops the 12 characters of "Manifiesto: ", so it takes for granted that the line starts with
  // it.
  const QStringList lines = run.OutLines().filter(QStringLiteral("Manifiesto: "));
  return lines.size() == 1 ? lines[0].mid(12) : QString();
}
}  // namespace

class SummaryTest : public CliTest {};

TEST_F(SummaryTest, OneStationsRunCountsItsClipsByVerdictAndTheNextRunReplacesIt) {
  // The recordings, output and report folders live in a scratch folder outside the fixture's home.
  const QString scratch = TestEnv::NewTempFolder(QStringLiteral("resumen"));
  const QString recordings = QDir(scratch).filePath(QStringLiteral("grabaciones"));
  // The recording covers 11:00:00 to 11:01:04 of the 16th. Both ten-second spots, at 11:00:10 and
  // 11:00:30, fall inside it even after a margin of 2 seconds.
  PlaceHourOfThe16th(recordings);
  AddDaletStation(QStringLiteral("Radio Norte"), recordings,
                  QDir(scratch).filePath(QStringLiteral("clarigos")));
  // kToday minus one day is 2023-11-16, the day that "ayer" names for the program.
  WriteDalet(QStringLiteral("Radio Norte"), kToday.addDays(-1),
             {{QStringLiteral("11:00:10"), 10, QStringLiteral("SPOT1")},
              {QStringLiteral("11:00:30"), 10, QStringLiteral("SPOT2")}});
  const QString reports = QDir(scratch).filePath(QStringLiteral("reportes"));
  ASSERT_TRUE(QDir().mkpath(reports));
  const QString summaryFile = QDir(reports).filePath(QStringLiteral("resumen.json"));
  // Only the margin changes between runs; both runs write the same summary file, so the second
  // run's account must replace the first's.
  const auto generate = [&](const QString& margin) {
    return Cli({QStringLiteral("generate"), QStringLiteral("--station"), QStringLiteral("Radio Norte"),
                QStringLiteral("--from"), QStringLiteral("ayer"), QStringLiteral("--to"),
                QStringLiteral("ayer"), QStringLiteral("--margin"), margin, QStringLiteral("--summary"),
                summaryFile});
  };

  // A negative margin leaves part of each spot out of its clip: both are made and both fail as
  // "incompleto".
  const TCliRun failing = generate(QStringLiteral("-2"));
  // Exit code 1 marks a run that finished but whose clips did not all pass.
  EXPECT_EQ(failing.code, 1) << failing.out.toStdString() << failing.err.toStdString();
  QJsonObject summary = ReadJson(summaryFile);
  EXPECT_EQ(summary.value(QStringLiteral("versionFormato")).toInt(), 1);
  EXPECT_EQ(summary.value(QStringLiteral("versionPrograma")).toString(), GetProgramVersion());
  EXPECT_TRUE(
      QDateTime::fromString(summary.value(QStringLiteral("inicio")).toString(), Qt::ISODate).isValid());
  EXPECT_EQ(summary.value(QStringLiteral("desde")).toString(), QStringLiteral("2023-11-16"));
  EXPECT_EQ(summary.value(QStringLiteral("hasta")).toString(), QStringLiteral("2023-11-16"));
  // toBool(true) makes an absent key read as true, so these EXPECT_FALSE checks pass only when the
  // key is present and false.
  EXPECT_FALSE(summary.value(QStringLiteral("interrumpida")).toBool(true));
  EXPECT_FALSE(summary.value(QStringLiteral("correcta")).toBool(true));
  ASSERT_EQ(summary.value(QStringLiteral("estaciones")).toArray().size(), 1);
  QJsonObject station = summary.value(QStringLiteral("estaciones")).toArray()[0].toObject();
  EXPECT_EQ(station.value(QStringLiteral("estacion")).toString(), QStringLiteral("Radio Norte"));
  EXPECT_EQ(station.value(QStringLiteral("filas")).toInt(), 2);
  EXPECT_EQ(station.value(QStringLiteral("pedidos")).toInt(), 2);
  // Both clips count as generated even though both then fail verification, so noGenerados stays 0
  // while the failures appear by verdict.
  EXPECT_EQ(station.value(QStringLiteral("generados")).toInt(), 2);
  EXPECT_EQ(station.value(QStringLiteral("noGenerados")).toInt(), 0);
  // Only verdicts that occurred are listed: 2 clips under "incompleto".
  EXPECT_EQ(station.value(QStringLiteral("fallidosPorVeredicto")).toObject(),
            (QJsonObject{{QStringLiteral("incompleto"), 2}}));
  const QJsonArray errors = station.value(QStringLiteral("errores")).toArray();
  ASSERT_EQ(errors.size(), 2);
  for (const QJsonValue& error : errors)
    EXPECT_TRUE(error.toString().contains(QStringLiteral("no pasó la verificación")))
        << error.toString().toStdString();
  // The summary names the same manifest the run printed, and that manifest is written even on a
  // failing run.
  EXPECT_EQ(station.value(QStringLiteral("manifiesto")).toString(), ManifestOf(failing));
  EXPECT_TRUE(QFile::exists(ManifestOf(failing)));
  // A failing run records no certificate: the value is null rather than a path.
  EXPECT_TRUE(station.value(QStringLiteral("certificado")).isNull());
  EXPECT_FALSE(station.value(QStringLiteral("correcta")).toBool(true));

  // A run that goes well replaces the account, and leaves nothing else beside it.
  const TCliRun passing = generate(QStringLiteral("2"));
  EXPECT_EQ(passing.code, 0) << passing.out.toStdString() << passing.err.toStdString();
  summary = ReadJson(summaryFile);
  EXPECT_TRUE(summary.value(QStringLiteral("correcta")).toBool());
  station = summary.value(QStringLiteral("estaciones")).toArray()[0].toObject();
  EXPECT_EQ(station.value(QStringLiteral("generados")).toInt(), 2);
  // After the passing run, neither verdict counts nor error lines from the failing run remain in
  // the account.
  EXPECT_EQ(station.value(QStringLiteral("fallidosPorVeredicto")).toObject(), QJsonObject());
  EXPECT_EQ(station.value(QStringLiteral("errores")).toArray(), QJsonArray());
  EXPECT_EQ(station.value(QStringLiteral("manifiesto")).toString(), ManifestOf(passing));
  // Each run writes its own manifest, so the two printed paths differ.
  EXPECT_NE(ManifestOf(passing), ManifestOf(failing));
  // Hidden entries are listed too, so no temporary or backup copy of the summary may remain beside
  // resumen.json.
  EXPECT_EQ(QDir(reports).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("resumen.json")});
}
