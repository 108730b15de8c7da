// "Generar archivos" in the real report window under offscreen: rows shown by "Mostrar" from a DALET file,
// ticked in the grid, cut through the window's action; while the batch runs the window refuses another
// run, a station change and closing.
#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTableView>

#include "RecordingInteraction.h"
#include "Recordings.h"
#include "ReportWindowFixture.h"
#include "Spots.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "log/FormatoArchivo.h"
#include "log/gui/FrmClarigos.h"
#include "proof/Manifest.h"
#include "support/FileHash.h"

class FrmGenerarTest : public ReportWindowTest {
 protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    callbacks_.OnRutaOyentor = [this](int) { return root_; };
    callbacks_.OnRutaGuardar = [](int) { return QStringLiteral("/anterior/"); };
    callbacks_.OnCabinaIP = [this](int) { return u'\'' + dalet_ + QStringLiteral("/'yyyymmdd'.txt'"); };
    callbacks_.OnExtra = [this](int) {
      ++loads_;
      return QStringLiteral("DALET");
    };
    callbacks_.OnGuardarRutaGuardar = [this](int id, const QString& folder) {
      stored_ << QStringLiteral("%1 %2").arg(id).arg(folder);
      if (duringBatch_) duringBatch_();
    };
    callbacks_.OnCerrar = [this] { ++closes_; };
  }

  TfrmClarigos* Show() { return ShowDay(QDate(2023, 11, 16)); }

  // Ticks a grid row through the grid's own model, as a click on its tick box does.
  static void Tick(TfrmClarigos* frm, int row) {
    QAbstractItemModel* model = frm->findChild<QTableView*>(QStringLiteral("cxgReportes"))->model();
    ASSERT_TRUE(model->setData(model->index(row, 0), int(Qt::Checked), Qt::CheckStateRole));
  }

  // Ticks the rows and runs "Generar archivos" into out_.
  void GenerateRows(TfrmClarigos* frm, std::initializer_list<int> rows) {
    for (const int row : rows) Tick(frm, row);
    Recorder().Clear();
    Recorder().folderAnswers.push_back(out_);
    frm->actGenerarArchivos()->trigger();
  }

  // The station's reference folder, holding the spots under the given keys ("KEY.wav").
  QString UseReferences(const std::vector<std::pair<TSpot, QString>>& spots) {
    const QString folder = TestEnv::NewTempFolder(QStringLiteral("referencias"));
    for (const auto& [spot, key] : spots)
      EXPECT_TRUE(QFile::copy(SpotFile(spot), folder + u'/' + key + QStringLiteral(".wav")));
    callbacks_.OnReferencias = [folder](int) { return folder; };
    return folder;
  }

  // 16 Nov 2023's DALET file with the spot MARTILLO's length at each time, under the given keys.
  void WriteSpotRows(const std::vector<std::pair<QString, QString>>& rows) const {
    const int seconds = int((SpotLengthMs(TSpot::SpeechA) + 999) / 1000);
    std::vector<TDaletItem> items;
    for (const auto& [at, key] : rows) items.push_back({at, seconds, key});
    ASSERT_TRUE(WriteDaletFile(dalet_ + QStringLiteral("/20231116.txt"), QStringLiteral("NORTE"), items));
  }

  // The batch manifests in the output folder, each named after its run ("clarigos_AAAAMMDD_HHNNSS.json",
  // "_2" … for a second one in the same second).
  int Manifests() const {
    const QStringList names = QDir(out_).entryList({"*.json"}, QDir::Files);
    for (const QString& name : names)
      EXPECT_TRUE(QRegularExpression("^clarigos_\\d{8}_\\d{6}(_\\d+)?\\.json$").match(name).hasMatch())
          << name.toStdString();
    return int(names.size());
  }
  // The newest manifest: the one of the last batch.
  QString LastManifest() const {
    const QFileInfoList files = QDir(out_).entryInfoList({"*.json"}, QDir::Files, QDir::Time);
    return files.isEmpty() ? QString() : files.first().absoluteFilePath();
  }

  QStringList stored_;
  std::function<void()> duringBatch_;
  int loads_ = 0;
  int closes_ = 0;
};

TEST_F(FrmGenerarTest, TickedRowsBecomeClipsThroughTheWindowsAction) {
  Place(MarkedRecording(64, {{20, 30}, {40, 50}}), At(10, 0, 0));
  WriteDalet({"10:00:20", "10:00:30", "10:00:40"});
  TfrmClarigos* frm = Show();
  ASSERT_EQ(frm->Reporte().RecordCount(), 3);

  GenerateRows(frm, {0, 2});

  const QString folder = out_ + QDir::separator();
  EXPECT_EQ(stored_, QStringList{"3 " + folder});
  // The clips, and the batch's own manifest beside them.
  EXPECT_EQ(QDir(out_).entryList({"*.m4a"}, QDir::Files),
            (QStringList{"Norte_20231116_100020.m4a", "Norte_20231116_100040.m4a"}));
  EXPECT_EQ(Manifests(), 1);
  for (const QString& name : QDir(out_).entryList({"*.m4a"}, QDir::Files)) {
    const TAudioFacts facts = ProbeAudio(QDir(out_).filePath(name));
    EXPECT_NEAR(facts.seconds, 20, 0.2) << name.toStdString();
    ASSERT_EQ(facts.loud.size(), 1u) << name.toStdString();
    EXPECT_NEAR(facts.loud.front().from, 5, 0.2);
    EXPECT_NEAR(facts.loud.front().to, 15, 0.2);
  }
  ASSERT_FALSE(Recorder().messages.empty());
  EXPECT_EQ(Recorder().messages.back().text,
            "Se generaron 2 de 2 clarigos.\r\nLos archivos fueron generados en la carpeta:\r\n" + folder);
  EXPECT_FALSE(frm->Cargando());
  EXPECT_TRUE(frm->actGenerarArchivos()->isEnabled());
}

TEST_F(FrmGenerarTest, TheWindowStaysPutWhileTheBatchRuns) {
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  WriteDalet({"10:00:20"});
  TfrmClarigos* frm = Show();
  Tick(frm, 0);
  Recorder().Clear();
  Recorder().folderAnswers.push_back(out_);
  Recorder().folderAnswers.push_back(out_);
  auto* estaciones = frm->findChild<QComboBox*>(QStringLiteral("cbEstaciones"));
  const int loadsBefore = loads_;
  duringBatch_ = [&] {
    EXPECT_TRUE(frm->Cargando());
    frm->actMostrarExecute();          // ignored
    frm->actGenerarArchivosExecute();  // ignored: no second folder question
    EXPECT_FALSE(frm->actGenerarArchivos()->isEnabled());
    EXPECT_FALSE(estaciones->isEnabled());  // no station change
    frm->close();                           // waits for the batch
    EXPECT_EQ(closes_, 0);
  };

  frm->actGenerarArchivos()->trigger();

  EXPECT_EQ(loads_, loadsBefore);
  EXPECT_EQ(Recorder().questions.size(), 1);
  EXPECT_EQ(stored_.size(), 1);
  EXPECT_EQ(QDir(out_).entryList({"*.m4a"}, QDir::Files), (QStringList{"Norte_20231116_100020.m4a"}));
  EXPECT_EQ(Manifests(), 1);
  EXPECT_EQ(closes_, 1);
}

TEST_F(FrmGenerarTest, CertificadoWritesTheCertificateOfTheLastBatch) {
  Place(MarkedRecording(64, {{20, 30}, {40, 50}}), At(10, 0, 0));
  WriteDalet({"10:00:20", "10:00:30", "10:00:40"});
  TfrmClarigos* frm = Show();
  EXPECT_FALSE(frm->actCertificate()->isEnabled()) << "no batch yet";
  GenerateRows(frm, {0, 2});
  ASSERT_TRUE(frm->actCertificate()->isEnabled());
  ASSERT_EQ(Manifests(), 1);
  const QString manifest = LastManifest();

  const QString pdf = QDir(out_).filePath("certificado noviembre.pdf");
  Recorder().Clear();
  Recorder().saveFileAnswers.push_back(pdf);
  frm->actCertificate()->trigger();
  ASSERT_EQ(Recorder().saveFileRequests.size(), 1u);
  // Beside the manifest, under the matching name.
  EXPECT_EQ(Recorder().saveFileRequests[0].proposedName, manifest.chopped(5) + ".pdf");
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text, "Se guardó el certificado de transmisión en:\r\n" + pdf);
  QString text;
  ASSERT_EQ(TestEnv::Run("pdftotext", {"-layout", pdf, "-"}, &text), 0);
  for (const QString& expected :
       {QStringLiteral("Estación: Norte"), QStringLiteral("K10:00:20"), QStringLiteral("K10:00:40"),
        QStringLiteral("Página 1 de 1"), QStringLiteral("SHA-256 del manifiesto: ") + FileSha256(manifest)})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains("K10:00:30")) << "a row that was not ticked";

  // Cancelling the save dialog writes nothing.
  Recorder().Clear();
  frm->actCertificate()->trigger();
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_EQ(QDir(out_).entryList({"*.pdf"}, QDir::Files), QStringList{"certificado noviembre.pdf"});
}

TEST_F(FrmGenerarTest, CertificadoBelongsToTheLastBatchOfTheRowsOnScreen) {
  Place(MarkedRecording(64, {{20, 30}, {40, 50}}), At(10, 0, 0));
  WriteDalet({"10:00:20", "10:00:40"});
  TfrmClarigos* frm = Show();
  auto* estaciones = frm->findChild<QComboBox*>(QStringLiteral("cbEstaciones"));
  const auto generate = [&](int row) {
    frm->MarcarTodos(false);
    GenerateRows(frm, {row});
  };

  generate(0);
  ASSERT_TRUE(frm->actCertificate()->isEnabled());
  const QString first = LastManifest();
  // A second batch into the same folder keeps the first one's manifest and gets its own.
  generate(1);
  ASSERT_EQ(Manifests(), 2);
  const QString second = LastManifest();
  ASSERT_NE(second, first);
  QString reason;
  const std::optional<TManifest> firstRecord = ReadManifest(first, reason);
  ASSERT_TRUE(firstRecord) << reason.toStdString();
  EXPECT_EQ(firstRecord->clips.size(), 1u);
  EXPECT_EQ(firstRecord->clips[0].key, "K10:00:20");
  Recorder().Clear();
  Recorder().saveFileAnswers.push_back(QString());  // cancelled: only the proposal is wanted
  frm->actCertificate()->trigger();
  ASSERT_EQ(Recorder().saveFileRequests.size(), 1u);
  EXPECT_EQ(Recorder().saveFileRequests[0].proposedName, second.chopped(5) + ".pdf");

  // Another station chosen: the certificate no longer belongs to what the window shows.
  estaciones->setCurrentIndex(estaciones->findText("Sur"));
  EXPECT_FALSE(frm->actCertificate()->isEnabled());
  frm->actCertificate()->trigger();  // does nothing
  EXPECT_EQ(Recorder().saveFileRequests.size(), 1u);
  estaciones->setCurrentIndex(estaciones->findText("Norte"));
  EXPECT_FALSE(frm->actCertificate()->isEnabled());

  // A batch, then other rows shown: disabled again.
  generate(0);
  ASSERT_TRUE(frm->actCertificate()->isEnabled());
  frm->actMostrarExecute();
  EXPECT_FALSE(frm->actCertificate()->isEnabled());
  // A batch that is cancelled at the folder question leaves it as it was.
  generate(0);
  ASSERT_TRUE(frm->actCertificate()->isEnabled());
  Recorder().Clear();
  Recorder().folderAnswers.push_back(QString());
  frm->actGenerarArchivos()->trigger();
  EXPECT_TRUE(frm->actCertificate()->isEnabled());
}

// With the station's reference folder set, the window's batch matches every clip against its spot's audio
// as the command line's does: the verdict in the manifest, a spot that is not there counted and listed.
TEST_F(FrmGenerarTest, TheWindowsBatchMatchesTheClipsAgainstTheStationsReferences) {
  const QString references = UseReferences(
      {{TSpot::SpeechA, QStringLiteral("MARTILLO")}, {TSpot::SpeechB, QStringLiteral("ESPIGA")}});
  Place(AiredSpot(TSpot::SpeechA, 20000, 120000), At(10, 0, 0));
  WriteSpotRows({{QStringLiteral("10:00:20"), QStringLiteral("MARTILLO")},
                 {QStringLiteral("10:01:00"), QStringLiteral("ESPIGA")}});
  TfrmClarigos* frm = Show();
  ASSERT_EQ(frm->Reporte().RecordCount(), 2);

  GenerateRows(frm, {0, 1});

  QString reason;
  const std::optional<TManifest> manifest = ReadManifest(LastManifest(), reason);
  ASSERT_TRUE(manifest.has_value()) << reason.toStdString();
  EXPECT_TRUE(manifest->matched);
  ASSERT_EQ(manifest->clips.size(), 2u);
  ASSERT_TRUE(manifest->clips[0].match && manifest->clips[1].match);
  EXPECT_EQ(manifest->clips[0].match->verdict, TMatchVerdict::Coincide);
  EXPECT_EQ(manifest->clips[0].match->reference, references + QStringLiteral("/MARTILLO.wav"));
  EXPECT_EQ(manifest->clips[1].match->verdict, TMatchVerdict::NoCoincide);
  const QString shown = Recorder().AllText();
  EXPECT_TRUE(shown.contains(QStringLiteral("1 no coinciden con su audio"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("no coincide con su audio: no coincide"))) << shown.toStdString();

  // The grid says it per row, in a last column, until the rows are shown again.
  QAbstractItemModel* grid = frm->findChild<QTableView*>(QStringLiteral("cxgReportes"))->model();
  const int columns = grid->columnCount();
  EXPECT_EQ(grid->headerData(columns - 1, Qt::Horizontal).toString(),
            QStringLiteral("Coincide con el audio"));
  EXPECT_TRUE(grid->index(0, columns - 1).data().toString().startsWith(QStringLiteral("sí, ")));
  EXPECT_FALSE(grid->index(0, columns - 1).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(grid->index(1, columns - 1).data().toString(), QStringLiteral("no coincide"));
  EXPECT_EQ(grid->index(1, columns - 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_TRUE(
      grid->index(1, columns - 1).data(Qt::ToolTipRole).toString().contains(QStringLiteral("ESPIGA.wav")));
  frm->actMostrarExecute();
  EXPECT_EQ(grid->columnCount(), columns - 1);
}

// "Cortar donde se escuchó" ticked: a spot that aired 12 s after its logged time gets its clip cut where it
// aired, as generate --follow-air does.
TEST_F(FrmGenerarTest, CortarDondeSeEscuchoCutsALateSpotWhereItAired) {
  UseReferences({{TSpot::SpeechA, QStringLiteral("MARTILLO")}});
  Place(AiredSpot(TSpot::SpeechA, 32000, 120000), At(10, 0, 0));
  WriteSpotRows({{QStringLiteral("10:00:20"), QStringLiteral("MARTILLO")}});
  TfrmClarigos* frm = Show();
  auto* follow = frm->findChild<QCheckBox*>(QStringLiteral("chkFollowAir"));
  ASSERT_NE(follow, nullptr);
  EXPECT_FALSE(follow->isChecked());
  follow->setChecked(true);

  GenerateRows(frm, {0});

  QString reason;
  const std::optional<TManifest> manifest = ReadManifest(LastManifest(), reason);
  ASSERT_TRUE(manifest.has_value()) << reason.toStdString();
  ASSERT_EQ(manifest->clips.size(), 1u) << Recorder().AllText().toStdString();
  const TManifestClip& clip = manifest->clips[0];
  ASSERT_TRUE(clip.match.has_value());
  EXPECT_EQ(clip.match->verdict, TMatchVerdict::Coincide) << clip.match->detail.toStdString();
  EXPECT_TRUE(clip.match->followedAir);
  ASSERT_TRUE(clip.match->offsetSeconds.has_value());
  EXPECT_NEAR(*clip.match->offsetSeconds, 12.0, 0.02);
  EXPECT_EQ(clip.airedStart, At(10, 0, 20)) << "the logged start stays";
}
