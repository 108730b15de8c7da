// "Reproducir audio" in the real report window under offscreen: the focused row's recording opens in the
// clip player at the row's start, with the wall-clock time, on the default output (the no-sound device
// on a machine without sound, the sound server's output where there is one), and a stretch saved from it
// is exactly as long as chosen. Rows of a DALET day, and a derived "LOCUCIÓN" row of a booth's log.
#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "AudioProbe.h"
#include "HourTone.h"
#include "ModalDriver.h"
#include "RecordingInteraction.h"
#include "Recordings.h"
#include "ReportWindowFixture.h"
#include "ReporteAureviaFixture.h"
#include "TestEnv.h"
#include "audio/MvkDXPlayer.h"
#include "audio/gui/ClarigosPlayer.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "forms/gui/TimeField.h"
#include "log/FormatoArchivo.h"
#include "log/gui/FrmClarigos.h"

class FrmReproducirTest : public ReportWindowTest {
 protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    cabina_ = u'\'' + dalet_ + QStringLiteral("/'yyyymmdd'.txt'");
    roots_[3] = root_;
    roots_[4] = TestEnv::NewTempFolder(QStringLiteral("grabaciones de Sur"));
    callbacks_.OnRutaOyentor = [this](int id) { return roots_.value(id); };
    callbacks_.OnCabinaIP = [this](int) { return cabina_; };
    callbacks_.OnExtra = [this](int) { return extra_; };
  }

  // The report window with its pop-up wired as the program wires it, showing day's rows.
  TfrmClarigos* Show(QDate day) {
    return ShowDay(
        day, [](TfrmClarigos* frm) { frm->SetOnReproducirAudio([frm] { frm->Reproduciraudio1Click(); }); });
  }

  static void Focus(TfrmClarigos* frm, int row) {
    auto* grid = frm->findChild<QTableView*>(QStringLiteral("cxgReportes"));
    grid->setCurrentIndex(grid->model()->index(row, 0));
  }

  // Triggers "Reproducir audio"; withDialog runs on the player once it is shown, then the player is
  // closed. Answers whether a player was shown.
  static bool Play(TfrmClarigos* frm, const std::function<void(TFrmClarigosPlayer&)>& withDialog) {
    TModalDriver modal;
    modal.OnNext<TFrmClarigosPlayer>([&](TFrmClarigosPlayer& player) {
      withDialog(player);
      player.btnCancelar()->click();
    });
    frm->actReproducirAudio()->trigger();
    modal.Stop();  // no player came: the action showed none
    return modal.Ran();
  }

  // The player of a DALET day's row with the verification off and no sound card (the no-sound device
  // plays), the row focused, a 3 s margin and the file "Generar archivo" saves to; returns that file.
  QString PrepareToSave(TfrmClarigos* frm, int row, const QString& name) {
    TurnVerificationOff();
    qputenv("CLARIGOS_NO_SOUND", "1");
    Focus(frm, row);
    frm->findChild<QSpinBox*>(QStringLiteral("edSegundos"))->setValue(3);
    Recorder().Clear();
    const QString chosen = out_ + u'/' + name;
    Recorder().saveFileAnswers.push_back(chosen);
    return chosen;
  }
  void TearDown() override {
    qunsetenv("CLARIGOS_NO_SOUND");
    ReportWindowTest::TearDown();
  }

  QString cabina_;
  QString extra_ = QStringLiteral("DALET");
  QHash<int, QString> roots_;
};

TEST_F(FrmReproducirTest, RowOfADaletDayOpensAtItsStartAndSavesTheChosenStretch) {
  const TDateTime hour = At(10, 0, 0);
  const QString recording = Place(MarkedRecording(64, {{20, 30}, {40, 50}}), hour);
  WriteDalet({"10:00:20", "10:00:40"});
  TfrmClarigos* frm = Show(QDate(2023, 11, 16));
  ASSERT_EQ(frm->Reporte().RecordCount(), 2);
  const QString chosen = PrepareToSave(frm, 1, QStringLiteral("tramo.m4a"));

  const bool shown = Play(frm, [&](TFrmClarigosPlayer& player) {
    EXPECT_EQ(player.FileName(), recording);
    EXPECT_EQ(player.RecordingsRoot(), root_ + u'/');
    EXPECT_EQ(player.MvkDXPlayer()->AudioDeviceIndex(), Audio::kNoSoundDevice);
    EXPECT_TRUE(player.MvkDXPlayer()->IsPlaying());
    EXPECT_GE(player.MvkDXPlayer()->Position(), 40.0);
    EXPECT_EQ(player.StartSecond(), 40);
    EXPECT_EQ(player.MvkAudioProgress()->TimeleftStyle(), TMvkAudioProgress::tsShowPlayed);
    EXPECT_EQ(player.TimeleftOffset(), hour);
    // The marks hold the ten-second spot and the margin around it.
    EXPECT_EQ(player.edTimeInicio()->time(), QTime(10, 0, 37));
    EXPECT_EQ(player.edTimeFin()->time(), QTime(10, 0, 53));
    EXPECT_EQ(player.lblHorarioLimite()->text(), "Entre las 10:00:00 y las 10:01:04.");
    // The strip shows the wall-clock time of the recording.
    player.MvkAudioProgress()->SetPosition(player.MvkDXPlayer()->Position());
    EXPECT_TRUE(player.MvkAudioProgress()->TimeText().startsWith("10:00:4"))
        << player.MvkAudioProgress()->TimeText().toStdString();
    // Mark 10:00:38 to 10:00:53 and save it.
    player.edTimeInicio()->setTime(QTime(10, 0, 38));
    player.edTimeFin()->setTime(QTime(10, 0, 53));
    player.btnGenera()->click();
    EXPECT_EQ(player.LastClip().clip, chosen);
    EXPECT_TRUE(player.isVisible());
  });

  ASSERT_TRUE(shown);
  ASSERT_EQ(Recorder().saveFileRequests.size(), 1u);
  EXPECT_EQ(Recorder().saveFileRequests[0].proposedName, "20231116100038.m4a");
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text, "El clarigo fué generado exitosamente.");
  const TDecoded decoded = DecodeWithEngine(chosen);
  ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
  EXPECT_EQ(decoded.Frames(), 15 * decoded.rate);
  const TAudioFacts facts = ProbeAudio(chosen);
  ASSERT_EQ(facts.loud.size(), 1u);
  EXPECT_NEAR(facts.loud[0].from, 2, 0.05);
  EXPECT_NEAR(facts.loud[0].to, 12, 0.05);
  EXPECT_FALSE(frm->Cargando());
}

// A spot across the hour: the player plays on into the next hour's recording with the time going on,
// the marks hold the spot and its margin on both sides, and the stretch saved is one clip joined across
// the seam, as long as marked and with the marker tones of both recordings where they aired.
TEST_F(FrmReproducirTest, RowAcrossTheHourPlaysOnAndSavesBothSides) {
  // Tones at 10:59:50-10:59:55 and 11:00:05-11:00:08.
  const QString before = Place(MarkedRecording(60, {{50, 55}}), At(10, 59, 0));
  const QString after = Place(MarkedRecording(60, {{5, 8}}), At(11, 0, 0));
  WriteDalet({"10:59:45"}, 30);
  TfrmClarigos* frm = Show(QDate(2023, 11, 16));
  ASSERT_EQ(frm->Reporte().RecordCount(), 1);
  const QString chosen = PrepareToSave(frm, 0, QStringLiteral("hora.m4a"));

  bool playedOn = false;
  const bool shown = Play(frm, [&](TFrmClarigosPlayer& player) {
    EXPECT_EQ(player.FileName(), before);
    EXPECT_EQ(player.Following().recording.file, after);
    EXPECT_EQ(player.lblHorarioLimite()->text(), "Entre las 10:59:00 y las 11:01:00.");
    EXPECT_EQ(player.edTimeFin()->maximumTime(), QTime(11, 1, 0));
    EXPECT_EQ(player.edTimeInicio()->time(), QTime(10, 59, 42));
    EXPECT_EQ(player.edTimeFin()->time(), QTime(11, 0, 18));
    EXPECT_EQ(player.EndMoment(), At(11, 0, 18));

    // Left alone near the hour's end, it plays on into the next recording and stays open.
    player.MvkDXPlayer()->SetPosition(59.5);
    playedOn = QTest::qWaitFor(
        [&] { return player.PlayingFollowing() && player.MvkDXPlayer()->Position() > 0.2; }, 20000);
    if (!playedOn) return;
    EXPECT_TRUE(player.isVisible());
    EXPECT_TRUE(player.MvkDXPlayer()->IsPlaying());
    EXPECT_EQ(player.lblFileName()->text(), "20231116_110000.m4a");
    EXPECT_EQ(player.TimeleftOffset(), At(11, 0, 0));
    player.MvkAudioProgress()->SetPosition(player.MvkDXPlayer()->Position());
    EXPECT_TRUE(player.MvkAudioProgress()->TimeText().startsWith("11:00:"))
        << player.MvkAudioProgress()->TimeText().toStdString();
    // The play position's time is taken on the next hour's clock too.
    player.btnSetFin()->click();
    EXPECT_GT(player.EndMoment(), At(11, 0, 0));
    player.edTimeFin()->setTime(QTime(11, 0, 18));

    player.btnGenera()->click();
    EXPECT_EQ(player.LastClip().clip, chosen);
  });

  ASSERT_TRUE(shown);
  ASSERT_TRUE(playedOn) << "the player did not play on into the next hour";
  ASSERT_EQ(Recorder().saveFileRequests.size(), 1u);
  EXPECT_EQ(Recorder().saveFileRequests[0].proposedName, "20231116105942.m4a");
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text, "El clarigo fué generado exitosamente.");
  const TDecoded decoded = DecodeWithEngine(chosen);
  ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
  EXPECT_NEAR(static_cast<double>(decoded.Frames()) / decoded.rate, 36.0, 0.05);
  const TAudioFacts facts = ProbeAudio(chosen);
  ASSERT_EQ(facts.loud.size(), 2u);
  EXPECT_NEAR(facts.loud[0].from, 8, 0.05);
  EXPECT_NEAR(facts.loud[0].to, 13, 0.05);
  EXPECT_NEAR(facts.loud[1].from, 23, 0.05);
  EXPECT_NEAR(facts.loud[1].to, 26, 0.05);
  EXPECT_EQ(QDir(out_).entryList(QDir::Files), QStringList{"hora.m4a"});
}

TEST_F(FrmReproducirTest, WhatKeepsTheRowFromPlayingIsSaid) {
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  WriteDalet({"10:00:20", "11:00:20"});
  struct Case {
    const char* what;
    std::function<void(TfrmClarigos*)> prepare;
    QString message;
  };
  const Case cases[] = {
      {"no recording holds the row's start", [](TfrmClarigos* frm) { Focus(frm, 1); },
       "No se encontraron archivos para la fecha hora seleccionada."},
      {"the recordings folder is missing",
       [this](TfrmClarigos*) { roots_[3] = out_ + QStringLiteral("/no existe"); },
       "Ocurrieron los siguientes errores:\r\n\r\n- No se encuentra la ruta de los archivos de oyentor \"" +
           out_ + "/no existe\"."},
      {"the report is empty",
       [](TfrmClarigos* frm) {
         for (QDateEdit* edit : frm->findChildren<QDateEdit*>()) edit->setDate(QDate(2023, 11, 17));
         frm->actMostrarExecute();
       },
       "Ocurrieron los siguientes errores:\r\n\r\n- La lista de spots se encuentra vacia."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    roots_[3] = root_;
    TfrmClarigos* frm = Show(QDate(2023, 11, 16));
    c.prepare(frm);
    Recorder().Clear();
    EXPECT_FALSE(Play(frm, [](TFrmClarigosPlayer&) {}));
    ASSERT_EQ(Recorder().messages.size(), 1u);
    EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
    EXPECT_EQ(Recorder().messages[0].text, c.message);
  }
}

TEST_F(FrmReproducirTest, RowsPlayFromTheRecordingsOfTheStationTheyWereLoadedFor) {
  const QString recording = Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  WriteDalet({"10:00:20"});
  TfrmClarigos* frm = Show(QDate(2023, 11, 16));
  auto* estaciones = frm->findChild<QComboBox*>(QStringLiteral("cbEstaciones"));
  estaciones->setCurrentIndex(estaciones->findText(QStringLiteral("Sur")));
  QString played;
  EXPECT_TRUE(Play(frm, [&](TFrmClarigosPlayer& player) { played = player.FileName(); }));
  EXPECT_EQ(played, recording);
}

TEST_F(FrmReproducirTest, PlaysThroughTheSoundOutputWhereThereIsOne) {
  const QByteArray server = qgetenv("CLARIGOS_TEST_PULSE_SERVER");
  if (server.isEmpty()) GTEST_SKIP() << "no private sound server; scripts/test.sh starts one";
  qputenv("PULSE_SERVER", server);
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  WriteDalet({"10:00:20"});
  TfrmClarigos* frm = Show(QDate(2023, 11, 16));
  int device = -2;
  bool advanced = false;
  EXPECT_TRUE(Play(frm, [&](TFrmClarigosPlayer& player) {
    device = player.MvkDXPlayer()->AudioDeviceIndex();
    advanced = QTest::qWaitFor([&] { return player.MvkDXPlayer()->Position() > 20.2; }, 10000);
  }));
  EXPECT_GE(device, 1);  // a real output
  EXPECT_TRUE(advanced);
}

TEST_F(FrmReproducirTest, DerivedAnnouncementRowPlaysFromTheGapsStart) {
  const std::optional<TestEnv::MariaDb> server = TestEnv::TestServer();
  TBoothTables booth;
  if (!booth.ConnectBooth(server))
    GTEST_SKIP() << "sin servidor MariaDB de pruebas (scripts/test.sh lo arranca)";
  const TDateTime day = TDateTime::FromDate(2041, 3, 4);
  const auto at = [](int minute, int second) {
    return TDateTime::FromDateTime(2041, 3, 4, 10, minute, second);
  };
  booth.CreateMonthTable(day);
  booth.AddRow(at(0, 0), at(0, 20), 1, 2, QStringLiteral("SPOT1"), QStringLiteral("Cliente"),
               QStringLiteral("CARTUCHERA"));
  booth.AddRow(at(0, 40), at(1, 0), 1, 2, QStringLiteral("SPOT2"), QStringLiteral("Cliente"),
               QStringLiteral("CARTUCHERA"));
  cabina_ = QStringLiteral("%1:%2").arg(server->host).arg(server->port);
  extra_.clear();
  const QString recording = Place(MarkedRecording(64, {{20, 40}}), at(0, 0));

  owner_ = std::make_unique<QWidget>();
  TfrmClarigos* frm = CrearClarigos(owner_.get(), estaciones_.get(), 5, callbacks_);
  frm->SetOnReproducirAudio([frm] { frm->Reproduciraudio1Click(); });
  for (QDateEdit* edit : frm->findChildren<QDateEdit*>()) edit->setDate(QDate(2041, 3, 4));
  frm->findChild<QCheckBox*>(QStringLiteral("chkComerciales"))->setChecked(false);
  frm->findChild<QCheckBox*>(QStringLiteral("chkLocuciones"))->setChecked(true);
  frm->actMostrarExecute();
  booth.DropBoothDatabases();
  const TMemTable& rows = frm->Reporte();
  int gapRow = -1;
  const int fecha = rows.FindField(QStringLiteral("Fecha"))->Index();
  for (int row = 0; row < rows.RecordCount(); ++row)
    if (Milliseconds(TDateTime(rows.RowValue(row, fecha).toDouble())) == Milliseconds(at(0, 20)))
      gapRow = row;
  ASSERT_GE(gapRow, 0) << "no announcement row at 10:00:20";
  EXPECT_EQ(rows.RowValue(gapRow, rows.FindField(QStringLiteral("Titulo"))->Index()).toString(),
            QString::fromUtf8("LOCUCIÓN"));
  Focus(frm, gapRow);
  QString played;
  long long startSecond = -1;
  EXPECT_TRUE(Play(frm, [&](TFrmClarigosPlayer& player) {
    played = player.FileName();
    startSecond = player.StartSecond();
  }));
  EXPECT_EQ(played, recording);
  EXPECT_EQ(startSecond, 20);
}
