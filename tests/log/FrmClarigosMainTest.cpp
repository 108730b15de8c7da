/*
 * Drives the whole main window against the Config.db and ini file that it reads from the home
 * folder as it is built. Each test removes or writes those files first, so that every window
 * starts from a known state. The tests show the margin in seconds being stored only through
 * "Salir", and an older Estaciones table being brought up to date without a message. They also
 * show a hand-written ini line keeping its form, "Reproducir audio" being wired to the report
 * window, and the station list following the catalogue.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ModalDriver.h"
#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "forms/gui/EstacionFrm.h"
#include "forms/gui/EstacionesCatalogFrm.h"
#include "log/gui/FrmClarigos.h"
#include "shell/ConfigStore.h"
#include "shell/SegundosIni.h"
#include "shell/gui/FrmClarigosMain.h"
#include "support/ProgramInfo.h"

TEST(FrmClarigosMain, MarginIsSavedOnlyThroughSalir) {
  // With no ini the margin starts at 40, as the spin box shows below.
  QFile::remove(GetIniFileName());
  {
    auto config = AbrirConfigDB();
    TStation station;
    station.nombre = QStringLiteral("XEMAIN");
    station.rutaOyentor = QStringLiteral("/grabaciones/xemain/");
    ASSERT_TRUE(GuardarEstacion(*config, station).isEmpty());
  }
  int updateChecks = 0;
  {
    TFrmClarigosMain window;
    // Counts the close-program hook to prove that "Salir" runs it exactly once.
    window.SetOnCerrarPrograma([&] { ++updateChecks; });
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Clarigos de transmisión v") + GetProgramVersion());
    ASSERT_NE(window.Clarigos(), nullptr);
    EXPECT_EQ(window.Clarigos()->Siglas(), "XEMAIN");
    auto* segundos = window.Clarigos()->findChild<QSpinBox*>("edSegundos");
    EXPECT_EQ(segundos->value(), 40);
    segundos->setValue(12);
    // "Salir" stores the spin box value and hides the window; LeerSegundos reads the stored value
    // back after the window is gone.
    window.Clarigos()->findChild<QPushButton*>("btnSalir")->click();
    EXPECT_FALSE(window.isVisible());
  }
  EXPECT_EQ(updateChecks, 1);
  EXPECT_EQ(LeerSegundos(), 12);
  {
    TFrmClarigosMain window;
    window.show();
    auto* segundos = window.Clarigos()->findChild<QSpinBox*>("edSegundos");
    // A second window starts from the stored 12, not from the default.
    EXPECT_EQ(segundos->value(), 12);
    segundos->setValue(30);
    window.close();  // the close box does not store the margin
  }
  // Closing through the close box left the stored 12 in place of the 30 set in the spin box.
  EXPECT_EQ(LeerSegundos(), 12);
}

// A Config.db of an older installation whose Estaciones table has no RutaOyentor: the window brings it to
// the current definition at start, says nothing is wrong, and "Mostrar", "Generar archivos" and "Salir"
// work on it.
TEST(FrmClarigosMain, AnOlderConfigDbWithoutRutaOyentorIsBroughtUpToDateAtStart) {
  // Builds an Estaciones table without RutaOyentor, holding one DALET station whose CabinaIP
  // points to a folder that does not exist.
  QFile::remove(HomePath(QStringLiteral("Config.db")));
  {
    TDBConnection config(kProtocolSQLite);
    config.SetDatabase(HomePath(QStringLiteral("Config.db")));
    config.Connect();
    EjecutaSQL(&config,
               QStringLiteral("CREATE TABLE Estaciones (ID INTEGER PRIMARY KEY, Nombre TEXT, CabinaIP TEXT, "
                              "RutaGuardar TEXT, Extra TEXT, Borrado INTEGER)"));
    EjecutaSQL(&config, QStringLiteral("INSERT INTO Estaciones (ID, Nombre, CabinaIP, Extra) VALUES "
                                       "(1, 'XEVIEJA', '/no/existe/yyyymmdd', 'DALET')"));
  }
  Recorder().Clear();
  int code = -1;
  {
    TFrmClarigosMain window;
    window.show();
    ASSERT_NE(window.Clarigos(), nullptr);
    EXPECT_EQ(window.Clarigos()->Siglas(), "XEVIEJA");
    // No message at start, so the upgrade is silent. The streamed text is built only when the
    // expectation fails, and at that point messages[0] exists.
    EXPECT_TRUE(Recorder().messages.empty()) << Recorder().messages[0].text.toStdString();
    TfrmClarigos* frm = window.Clarigos();
    // The clicks are queued to run once exec has started the event loop; "Salir" then ends the
    // loop, and exec returns 0.
    QTimer::singleShot(0, frm, [frm] {
      // "Mostrar" and "Generar archivos" each end with their message; then "Salir".
      QTest::mouseClick(frm->findChild<QPushButton*>(QStringLiteral("btnAvanzado")), Qt::LeftButton);
      QTest::mouseClick(frm->findChild<QPushButton*>(QStringLiteral("btnGenera")), Qt::LeftButton);
      QTest::mouseClick(frm->findChild<QPushButton*>(QStringLiteral("btnSalir")), Qt::LeftButton);
    });
    code = QApplication::exec();
  }
  EXPECT_EQ(code, 0);
  // Exactly two messages come back, one from "Mostrar" and one from "Generar archivos". The first
  // is the no-file message, because the CabinaIP folder does not exist.
  ASSERT_EQ(Recorder().messages.size(), 2u);
  EXPECT_TRUE(Recorder().messages[0].text.startsWith(
      QString::fromUtf8("No se encontró ningún archivo de reporte para las fechas elegidas:")));
  // None of the messages may leak the SQL error about the missing column.
  for (const auto& message : Recorder().messages)
    EXPECT_FALSE(message.text.contains(QStringLiteral("no such column"))) << message.text.toStdString();
  auto config = AbrirConfigDB();
  // The column now exists, and the old row reads back an empty RutaOyentor.
  EXPECT_EQ(LeerCampoEstacion(*config, 1, QStringLiteral("RutaOyentor")), QString());
}

// A margin written in a way of the person's own ("10 ; margen en segundos") reads by Windows' rules and
// stays exactly as written unless the margin is changed in the window.
TEST(FrmClarigosMain, AMarginWrittenByHandStaysUnlessChangedInTheWindow) {
  QFile::remove(HomePath(QStringLiteral("Config.db")));
  // A comment line, CR LF breaks and a trailing comment after the value, none of which the program
  // writes itself.
  const QByteArray written = "; margen de los clarigos\r\n[CONFIG]\r\nSegundos=10 ; margen en segundos\r\n";
  {
    QFile ini(GetIniFileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(written);
  }
  const auto readIni = [] {
    QFile ini(GetIniFileName());
    return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
  };
  {
    TFrmClarigosMain window;
    window.SetOnCerrarPrograma([] {});
    window.show();
    ASSERT_NE(window.Clarigos(), nullptr);
    // The trailing comment does not stop the value from reading as 10.
    EXPECT_EQ(window.Clarigos()->findChild<QSpinBox*>("edSegundos")->value(), 10);
    window.Clarigos()->findChild<QPushButton*>("btnSalir")->click();
  }
  // An unchanged margin leaves the file byte for byte as written.
  EXPECT_EQ(readIni(), written);
  {
    TFrmClarigosMain window;
    window.SetOnCerrarPrograma([] {});
    window.show();
    window.Clarigos()->findChild<QSpinBox*>("edSegundos")->setValue(25);
    window.Clarigos()->findChild<QPushButton*>("btnSalir")->click();
  }
  // Changing the margin rewrites only the number; the comments and CR LF breaks stay.
  EXPECT_EQ(readIni(),
            QByteArray("; margen de los clarigos\r\n[CONFIG]\r\nSegundos=25 ; margen en segundos\r\n"));
  // Removed so that later tests start from the default margin.
  QFile::remove(GetIniFileName());
}

// The main window gives the report grid's pop-up its "Reproducir audio"; with nothing listed it says so.
TEST(FrmClarigosMain, ReproducirAudioIsWiredToTheReportWindow) {
  QFile::remove(HomePath(QStringLiteral("Config.db")));
  {
    auto config = AbrirConfigDB();
    TStation station;
    station.nombre = QStringLiteral("XEPLAY");
    // A fresh, empty recordings folder for the station.
    station.rutaOyentor = TestEnv::NewTempFolder(QStringLiteral("grabaciones"));
    ASSERT_TRUE(GuardarEstacion(*config, station).isEmpty());
  }
  Recorder().Clear();
  TFrmClarigosMain window;
  window.show();
  QAction* reproducir = window.Clarigos()->actReproducirAudio();
  // The action is enabled only because the main window gave it a handler; on its own the report
  // window leaves it disabled.
  ASSERT_TRUE(reproducir->isEnabled());
  reproducir->trigger();
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  // The report list is empty, so triggering it yields one Error message and nothing is played.
  EXPECT_EQ(Recorder().messages[0].text,
            "Ocurrieron los siguientes errores:\r\n\r\n- La lista de spots se encuentra vacia.");
}

// "Manejo de estaciones" opens the station catalogue; what changes there shows in the station list as soon
// as it closes, and deleted stations are never offered.
TEST(FrmClarigosMain, ManejoDeEstacionesOpensTheCatalogueAndTheListFollowsIt) {
  // A fresh home folder gives a new Config.db for this test; the old home is restored at the end.
  const QString home = GetHomeFolder();
  SetHomeFolder(TestEnv::NewTempFolder(QStringLiteral("main-catalogo")));
  {
    auto config = AbrirConfigDB();
    TStation uno{0, QStringLiteral("XEUNO"), {}, {}, {}, {}};
    TStation borrada{0, QStringLiteral("XEBORRADA"), {}, {}, {}, {}};
    ASSERT_TRUE(GuardarEstacion(*config, uno).isEmpty());
    ASSERT_TRUE(GuardarEstacion(*config, borrada).isEmpty());
    // borrada.id was 0 before saving; the test relies on GuardarEstacion having filled it in for
    // this delete.
    ASSERT_TRUE(BorrarEstacion(*config, borrada.id));
  }
  Recorder().Clear();
  {
    TFrmClarigosMain window;
    window.SetOnCerrarPrograma([] {});
    window.show();
    auto* estaciones = window.Clarigos()->findChild<QComboBox*>(QStringLiteral("cbEstaciones"));
    // The deleted station is not offered.
    EXPECT_EQ(estaciones->count(), 1);
    EXPECT_EQ(estaciones->itemText(0), QStringLiteral("XEUNO"));
    auto* button = window.Clarigos()->findChild<QToolButton*>(QStringLiteral("btnEstaciones"));
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->toolTip(), QStringLiteral("Manejo de estaciones"));
    TModalDriver catalogue;
    TModalDriver editor;
    // The catalogue handler arms the editor driver before clicking "Nuevo", so the editor that
    // "Nuevo" opens modally is already expected and gets answered.
    catalogue.OnNext<TFrmEstacionesCatalog>([&](TFrmEstacionesCatalog& catalog) {
      editor.OnNext<TfrmEstacion>([](TfrmEstacion& station) {
        station.edNombre()->setText(QStringLiteral("XENUEVA"));
        station.btnAceptar()->click();
      });
      catalog.btnNuevo()->click();
      catalog.btnCerrar()->click();
    });
    // The click returns only after the modal catalogue closes, so the checks below see the
    // refreshed list.
    button->click();
    EXPECT_TRUE(catalogue.Ran());
    EXPECT_TRUE(editor.Ran());
    EXPECT_TRUE(Recorder().messages.empty());
    EXPECT_EQ(estaciones->count(), 2);
    EXPECT_NE(estaciones->findText(QStringLiteral("XENUEVA")), -1);
    // The list now holds the new station as well, while the current selection is kept.
    EXPECT_EQ(estaciones->currentText(), QStringLiteral("XEUNO")) << "the selected station stays selected";
  }
  SetHomeFolder(home);
}
