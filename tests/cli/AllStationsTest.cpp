// generate --all-stations, as the daily timer runs it: every station into its own folder with its own
// manifest, a station that fails leaves the others alone, one summary at the end (on stdout and as
// --summary JSON), exit 1 when any station failed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "CliFixture.h"
#include "TestEnv.h"

namespace {
QJsonObject ReadJson(const QString& path) {
  // A file that can't be opened, or JSON that isn't an object, gives an empty object. The checks
  // below then fail on missing values instead of stopping the test.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

QJsonObject StationNamed(const QJsonObject& summary, const QString& name) {
  // This returns the first entry in "estaciones" whose "estacion" equals the name, or an empty
  // object when there is none.
  for (const QJsonValue& station : summary.value(QStringLiteral("estaciones")).toArray())
    if (station.toObject().value(QStringLiteral("estacion")).toString() == name) return station.toObject();
  return {};
}

// The folder's files, hidden ones (the batch's lock) left out, in sorted order.
QStringList Files(const QString& folder) {
  // QDir::Files leaves out hidden entries unless QDir::Hidden is added. Sorting again with
  // QStringList::sort gives the same case-sensitive order as the expected lists, which are sorted
  // the same way.
  QStringList files = QDir(folder).entryList(QDir::Files);
  files.sort();
  return files;
}

// "ayer" as both ends asks for a single day. The summary later reports that day as 2023-11-16 for
// both "desde" and "hasta".
const QStringList kYesterday{QStringLiteral("--from"), QStringLiteral("ayer"), QStringLiteral("--to"),
                             QStringLiteral("ayer")};
}  // namespace

class AllStationsTest : public CliTest {};

TEST_F(AllStationsTest, EveryStationCutsIntoItsOwnFolderPastOneThatFails) {
  const QString scratch = TestEnv::NewTempFolder(QStringLiteral("estaciones"));
  struct TStationSetup {
    QString name;
    bool recordings;
  };
  // Radio Sur gets no recordings, so its recordings folder is never created. Each station still
  // gets one Dalet row the day before kToday: 10 s at 11:00:20, coded SPOT1.
  const std::vector<TStationSetup> setups{{QStringLiteral("Radio Norte"), true},
                                          {QStringLiteral("Radio Sur"), false},
                                          {QStringLiteral("Radio Este"), true}};
  for (const TStationSetup& s : setups) {
    const QString recordings = QDir(scratch).filePath(s.name + QStringLiteral(" grabaciones"));
    if (s.recordings) PlaceHourOfThe16th(recordings);
    AddDaletStation(s.name, recordings, QDir(scratch).filePath(s.name + QStringLiteral(" clarigos")));
    WriteDalet(s.name, kToday.addDays(-1), {{QStringLiteral("11:00:20"), 10, QStringLiteral("SPOT1")}});
  }
  const QString summaryFile = QDir(scratch).filePath(QStringLiteral("resumen.json"));

  const TCliRun run = Cli(QStringList{QStringLiteral("generate"), QStringLiteral("--all-stations"),
                                      QStringLiteral("--margin"), QStringLiteral("2"),
                                      QStringLiteral("--summary"), summaryFile} +
                          kYesterday);
  // The exit code is 1 because one station failed, even though the other two cut their clips.
  EXPECT_EQ(run.code, 1) << run.out.toStdString() << run.err.toStdString();
  const QStringList lines = run.OutLines();
  EXPECT_EQ(lines.filter(QStringLiteral("== Estación ")),
            (QStringList{QStringLiteral("== Estación Radio Norte (ID 1) =="),
                         QStringLiteral("== Estación Radio Sur (ID 2) =="),
                         QStringLiteral("== Estación Radio Este (ID 3) ==")}));
  // The summary heading is the fifth line from the end. It is followed by one line per station in
  // ID order and then a closing line that names the failed stations.
  EXPECT_EQ(lines.value(lines.size() - 5), QStringLiteral("== Resumen =="));
  EXPECT_EQ(lines.mid(lines.size() - 4),
            (QStringList{QStringLiteral("  Radio Norte: se generaron 1 de 1 clarigos."),
                         QStringLiteral("  Radio Sur: se generaron 0 de 1 clarigos; 1 error."),
                         QStringLiteral("  Radio Este: se generaron 1 de 1 clarigos."),
                         QStringLiteral("1 de 3 estaciones terminaron con errores: Radio Sur.")}))
      << run.out.toStdString();
  const QString southRecordings = QDir(scratch).filePath(QStringLiteral("Radio Sur grabaciones"));
  // The stored folder ends in a separator; quoted, its capitals and blanks stay as they are.
  const QString missingFolder = QStringLiteral("No se encuentra la ruta de los archivos de oyentor \"") +
                                southRecordings + QStringLiteral("/\".");
  EXPECT_TRUE(run.out.contains(missingFolder)) << run.out.toStdString();

  const QJsonObject summary = ReadJson(summaryFile);
  EXPECT_EQ(summary.value(QStringLiteral("formato")).toString(),
            QStringLiteral("resumen de generación de clarigos"));
  EXPECT_EQ(summary.value(QStringLiteral("desde")).toString(), QStringLiteral("2023-11-16"));
  EXPECT_EQ(summary.value(QStringLiteral("hasta")).toString(), QStringLiteral("2023-11-16"));
  EXPECT_FALSE(summary.value(QStringLiteral("correcta")).toBool());
  // All three stations appear in the summary, including the one that failed.
  EXPECT_EQ(summary.value(QStringLiteral("estaciones")).toArray().size(), 3);
  for (const QString& name : {QStringLiteral("Radio Norte"), QStringLiteral("Radio Este")}) {
    SCOPED_TRACE(name.toStdString());
    const QJsonObject station = StationNamed(summary, name);
    const QString folder = QDir(scratch).filePath(name + QStringLiteral(" clarigos"));
    EXPECT_TRUE(station.value(QStringLiteral("correcta")).toBool());
    EXPECT_EQ(station.value(QStringLiteral("filas")).toInt(), 1);
    EXPECT_EQ(station.value(QStringLiteral("pedidos")).toInt(), 1);
    EXPECT_EQ(station.value(QStringLiteral("generados")).toInt(), 1);
    EXPECT_EQ(station.value(QStringLiteral("noGenerados")).toInt(), 0);
    EXPECT_EQ(station.value(QStringLiteral("fallidosPorVeredicto")).toObject(), QJsonObject());
    EXPECT_EQ(station.value(QStringLiteral("errores")).toArray(), QJsonArray());
    // The certificate is null because this run did not pass --certificates.
    EXPECT_TRUE(station.value(QStringLiteral("certificado")).isNull());
    EXPECT_GE(station.value(QStringLiteral("duracionMs")).toInteger(-1), 0);
    // The clip and the batch's own manifest, which the summary names and verify accepts.
    const QStringList files = Files(folder);
    // Each batch writes one manifest named clarigos_YYYYMMDD_HHMMSS.json beside the clips, and
    // exactly one is expected here.
    const QStringList manifests =
        files.filter(QRegularExpression(QStringLiteral(R"(^clarigos_\d{8}_\d{6}\.json$)")));
    ASSERT_EQ(manifests.size(), 1) << files.join(u' ').toStdString();
    // The clip is named after the station, followed by the date and start time of its row,
    // 20231116_110020. For each of these two stations, the folder must hold only that clip and the
    // manifest.
    QStringList expected{name + QStringLiteral("_20231116_110020.m4a"), manifests[0]};
    expected.sort();
    EXPECT_EQ(files, expected);
    const QString manifest = QDir(folder).filePath(manifests[0]);
    EXPECT_EQ(station.value(QStringLiteral("manifiesto")).toString(), manifest);
    EXPECT_TRUE(run.out.contains(QStringLiteral("Manifiesto: ") + manifest + u'\n'));
    // verify must accept each manifest that the summary names, exiting with 0.
    const TCliRun verified = Cli({QStringLiteral("verify"), manifest});
    EXPECT_EQ(verified.code, 0) << verified.out.toStdString();
  }
  const QJsonObject south = StationNamed(summary, QStringLiteral("Radio Sur"));
  EXPECT_FALSE(south.value(QStringLiteral("correcta")).toBool());
  EXPECT_EQ(south.value(QStringLiteral("pedidos")).toInt(), 1);
  EXPECT_EQ(south.value(QStringLiteral("generados")).toInt(), 0);
  EXPECT_EQ(south.value(QStringLiteral("noGenerados")).toInt(), 1);
  EXPECT_TRUE(south.value(QStringLiteral("manifiesto")).isNull());
  // Each error appears in the summary as its output line prefixed with "- ".
  EXPECT_EQ(south.value(QStringLiteral("errores")).toArray(),
            QJsonArray{QStringLiteral("- ") + missingFolder});
  // The failed station leaves nothing in its output folder. Files gives an empty list both for an
  // empty folder and for one that doesn't exist.
  EXPECT_EQ(Files(QDir(scratch).filePath(QStringLiteral("Radio Sur clarigos"))), QStringList());
}

TEST_F(AllStationsTest, AStationWithoutOutputFolderFailsWithItsReasonAndCertificatesGoBesideManifests) {
  const QString scratch = TestEnv::NewTempFolder(QStringLiteral("estaciones"));
  const QString recordings = QDir(scratch).filePath(QStringLiteral("grabaciones"));
  PlaceHourOfThe16th(recordings);
  const QString output = QDir(scratch).filePath(QStringLiteral("clarigos"));
  // An empty output path gives a station that has no output folder. Its ID goes into the reason
  // text, which tells the user which station command to run.
  const int withoutFolder = AddDaletStation(QStringLiteral("Sin Carpeta"), recordings, QString());
  AddDaletStation(QStringLiteral("Con Carpeta"), recordings, output);
  for (const QString& name : {QStringLiteral("Sin Carpeta"), QStringLiteral("Con Carpeta")})
    WriteDalet(name, kToday.addDays(-1), {{QStringLiteral("11:00:20"), 10, QStringLiteral("SPOT1")}});
  const QString summaryFile = QDir(scratch).filePath(QStringLiteral("resumen.json"));

  const TCliRun run = Cli(QStringList{QStringLiteral("generate"), QStringLiteral("--all-stations"),
                                      QStringLiteral("--certificates"), QStringLiteral("--summary"),
                                      summaryFile, QStringLiteral("--margin"), QStringLiteral("2")} +
                          kYesterday);
  EXPECT_EQ(run.code, 1) << run.out.toStdString() << run.err.toStdString();
  const QString reason = QStringLiteral(
                             "La estación Sin Carpeta no tiene carpeta de salida; asígnela con: clarigos-cli "
                             "station set %1 --output CARPETA.")
                             .arg(withoutFolder);
  EXPECT_TRUE(run.out.contains(QStringLiteral("Error: ") + reason)) << run.out.toStdString();

  const QJsonObject summary = ReadJson(summaryFile);
  const QJsonObject failed = StationNamed(summary, QStringLiteral("Sin Carpeta"));
  EXPECT_EQ(failed.value(QStringLiteral("errores")).toArray(), QJsonArray{QStringLiteral("- ") + reason});
  // The failed station gets a null "carpeta" because it has no folder to report.
  EXPECT_TRUE(failed.value(QStringLiteral("carpeta")).isNull());
  const QJsonObject done = StationNamed(summary, QStringLiteral("Con Carpeta"));
  EXPECT_TRUE(done.value(QStringLiteral("correcta")).toBool()) << run.out.toStdString();
  const QString manifest = done.value(QStringLiteral("manifiesto")).toString();
  const QString certificate = done.value(QStringLiteral("certificado")).toString();
  EXPECT_EQ(QFileInfo(manifest).absolutePath(), output);
  // With --certificates, each PDF sits beside its manifest under the same name: chopped(5) removes
  // ".json" before ".pdf" is added.
  EXPECT_EQ(certificate, manifest.chopped(5) + QStringLiteral(".pdf"));
  QFile pdf(certificate);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // The first five bytes must be the PDF signature.
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(AllStationsTest, OptionsThatNameOneStationsFilesAreRefusedBeforeAnythingIsWritten) {
  const QString scratch = TestEnv::NewTempFolder(QStringLiteral("estaciones"));
  const QString recordings = QDir(scratch).filePath(QStringLiteral("grabaciones"));
  PlaceHourOfThe16th(recordings);
  const QString output = QDir(scratch).filePath(QStringLiteral("clarigos"));
  AddDaletStation(QStringLiteral("Radio Norte"), recordings, output);
  WriteDalet(QStringLiteral("Radio Norte"), kToday.addDays(-1),
             {{QStringLiteral("11:00:20"), 10, QStringLiteral("SPOT1")}});
  const QString file = QDir(scratch).filePath(QStringLiteral("archivo.json"));
  struct TCase {
    QStringList args;
    QString message;
  };
  // Each case is an argument mistake that must be refused. The --summary cases cover a file whose
  // parent folder is missing and a path that is a folder.
  const std::vector<TCase> cases{
      {{QStringLiteral("--all-stations"), QStringLiteral("--station"), QStringLiteral("Radio Norte")},
       QStringLiteral("Use --station o --all-stations, no ambas.")},
      {{}, QStringLiteral("Falta --station NOMBRE|ID o --all-stations.")},
      {{QStringLiteral("--all-stations"), QStringLiteral("--out"), scratch},
       QStringLiteral("--out no se admite")},
      {{QStringLiteral("--all-stations"), QStringLiteral("--manifest"), file},
       QStringLiteral("--manifest no se admite")},
      {{QStringLiteral("--all-stations"), QStringLiteral("--certificate"), file},
       QStringLiteral("--certificate no se admite")},
      {{QStringLiteral("--station"), QStringLiteral("Radio Norte"), QStringLiteral("--certificate"), file,
        QStringLiteral("--certificates")},
       QStringLiteral("Use --certificate o --certificates, no ambas.")},
      {{QStringLiteral("--all-stations"), QStringLiteral("--summary"),
        QDir(scratch).filePath(QStringLiteral("no-existe/resumen.json"))},
       QStringLiteral("No existe la carpeta de --summary")},
      {{QStringLiteral("--all-stations"), QStringLiteral("--summary"), scratch},
       QStringLiteral("--summary espera el nombre de un archivo")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const TCliRun run = Cli(QStringList{QStringLiteral("generate")} + c.args + kYesterday);
    // Refused arguments exit with 2 and put the message on stderr. The output folder and the named
    // file must not exist afterwards, which shows the refusal comes before any writing.
    EXPECT_EQ(run.code, 2) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_FALSE(QFileInfo::exists(file));
  }
}
