// The updates dialog driven offscreen, and the check when the main window closes.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <utility>

#include "ModalDriver.h"
#include "MySqlFixture.h"
#include "QtPrinters.h"
#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "UpdatesFixture.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/Query.h"
#include "db/VersionGuard.h"
#include "shell/gui/FrmClarigosMain.h"
#include "support/DebugLog.h"
#include "support/ErrorList.h"
#include "support/ProgramInfo.h"
#include "support/Progress.h"
#include "updates/UpdateSettings.h"
#include "updates/gui/FrmActualizaciones.h"

namespace {
// Reads the displayed texts of one column in row order.
QStringList Column(QTableView* grid, int column) {
  QStringList values;
  for (int row = 0; row < grid->model()->rowCount(); ++row)
    values << grid->model()->index(row, column).data().toString();
  return values;
}

// The test binary's own file name stands for the program's executable in the catalogue.
QString ExecutableName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

// Runs work once the modal window is showing; closes it with Cancel should the work leave it open.
void WhenShown(TModalDriver& modal, QDialog& dialog, std::function<void()> work) {
  // Returning false for other dialogs keeps the handler waiting for this one. Making it active
  // lets the key presses reach it, and rejecting it when still visible makes ShowIfAny return
  // instead of hanging the test.
  modal.OnNextWhen<QDialog>([&dialog, work = std::move(work)](QDialog& shown) {
    if (&shown != &dialog) return false;
    QApplication::setActiveWindow(&dialog);
    work();
    if (dialog.isVisible()) dialog.reject();
    return true;
  });
}

void PressKeys(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // Callers pass Qt::Key_* values as int, which QTest wants as Qt::Key.
  QTest::keyClick(window, static_cast<Qt::Key>(key), modifiers);
}

// The program's catalogue: a file with notes, the program's own executable, one whose weekday flag is off
// today and one whose download fails; the shared files' catalogue: one file.
void PutDialogCatalogues(const TUpdateServer& server) {
  nlohmann::json zeta = Registro(QStringLiteral("zeta.dat"), QStringLiteral("1.2"),
                                 server.Put(QStringLiteral("d/zeta.dat"), "zeta"));
  // The newline splits the notes into the two lines the notes viewer later shows.
  zeta["notas"] = "Corrige el corte\nSegunda línea";
  // Replacing the program's own executable is what makes the dialog ask for a restart.
  nlohmann::json own = Registro(ExecutableName(), QStringLiteral("1.0.0.9"),
                                server.Put(QStringLiteral("d/") + ExecutableName(), "nuevo programa"));
  nlohmann::json off =
      Registro(QStringLiteral("apagado.dat"), QStringLiteral("1"),
               server.Put(QStringLiteral("d/apagado.dat"), "apagado"), QStringLiteral("%EXE_DIR%/"), false);
  // Nothing is put at "d/falta.dat", so this download fails and produces the listed error.
  nlohmann::json broken =
      Registro(QStringLiteral("roto.dat"), QStringLiteral("1"), server.URL(QStringLiteral("d/falta.dat")));
  server.PutCatalogue(QStringLiteral("CLARIGOS"), 1, Catalogo({zeta, own, off, broken}));
  server.PutCatalogue(QStringLiteral("movak"), 0,
                      Catalogo({Registro(QStringLiteral("alfa.dat"), QStringLiteral("3"),
                                         server.Put(QStringLiteral("d/alfa.dat"), "alfa"))}));
}
}  // namespace

class FrmActualizacionesTest : public UpdatesTest {
 protected:
  void SetUp() override {
    // The base fixture runs first because PutDialogCatalogues needs its server.
    UpdatesTest::SetUp();
    PutDialogCatalogues(Server());
  }
};

// The activity records need the shared MySQL tables: the private test server's database is the default
// connection here.
class FrmActualizacionesActivity : public TMySqlTest {
 protected:
  void SetUp() override {
    TMySqlTest::SetUp();
    // If MySQL is unavailable or setup already failed, the rest is skipped so nothing runs without
    // a database.
    if (IsSkipped() || HasFatalFailure()) return;
    UseFreshProgramFolder();
    PutDialogCatalogues(SharedUpdateServer());
    InstallActivityRecorder();  // as the programs do: error lists shown to the user are recorded too
  }
  void TearDown() override {
    // The recorder is detached before the updates environment ends and the database fixture is
    // torn down.
    SetActivityRecorder(nullptr);
    EndUpdatesTest();
    TMySqlTest::TearDown();
  }
};

TEST_F(FrmActualizacionesTest, OffersBothProgramsSortedAndInstallsWhatWasShown) {
  TFrmActualizaciones dialog;
  // Counting catalogue requests shows each AddProgram asks once, and nothing later asks again.
  const int requestsBefore = Server().CatalogueRequests();
  dialog.AddProgram(QString(), -1);
  dialog.AddProgram(QStringLiteral("movak"), 0);
  EXPECT_EQ(Server().CatalogueRequests(), requestsBefore + 2);

  auto* grid = dialog.findChild<QTableView*>(QStringLiteral("cxgActualizaciones"));
  auto* notes = dialog.findChild<QPushButton*>(QStringLiteral("btnDesplegarNotas"));
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(notes, nullptr);
  bool shown = false;
  TModalDriver modal;
  WhenShown(modal, dialog, [&] {
    shown = true;
    EXPECT_EQ(dialog.windowTitle(), "Actualizaciones disponibles");
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblArchivos"))->text(),
              "Los siguientes archivos  tienen actualizaciones disponibles:");
    // Rows from both catalogues are sorted together by file name; "apagado.dat" is absent because
    // its weekday flag is off.
    EXPECT_EQ(Column(grid, 0), (QStringList{QStringLiteral("alfa.dat"), QStringLiteral("roto.dat"),
                                            ExecutableName(), QStringLiteral("zeta.dat")}));
    QStringList headers;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Archivo"), QStringLiteral("Versión"),
                                    QStringLiteral("Fecha"), QStringLiteral("Versión actual"),
                                    QStringLiteral("Fecha actual"), QStringLiteral("Notas")}));
    // The Fecha column shows the catalogue date as day/month/year.
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "05/03/2024");
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(), "");  // no installed copy

    // Notes: the action follows the current row; a click on a notes cell shows them.
    EXPECT_FALSE(notes->isEnabled());
    // Row 3 is "zeta.dat", the only file with notes, and selecting it enables the notes button.
    grid->selectRow(3);
    EXPECT_TRUE(notes->isEnabled());
    // The click lands on that row's Notas cell, column 5.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(3, 5)).center());
    ASSERT_EQ(Recorder().textLines.size(), 1u);
    EXPECT_EQ(Recorder().textLines[0].caption, "Notas de la versión");
    EXPECT_EQ(Recorder().textLines[0].prompt, "Archivo: zeta.dat v1.2");
    EXPECT_EQ(Recorder().textLines[0].lines,
              (QStringList{QStringLiteral("Corrige el corte"), QStringLiteral("Segunda línea")}));
    EXPECT_FALSE(Recorder().textLines[0].showCancel);

    // Debug mode by its keys, and F5 shows the file whose weekday flag is off.
    PressKeys(&dialog, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(IsDebugMode());
    ASSERT_FALSE(Recorder().messages.empty());
    EXPECT_EQ(Recorder().messages.back().text, "Debug = True");
    // F5 rebuilds the rows from the catalogues already fetched, so with debug on the file with its
    // flag off appears as a fifth row.
    PressKeys(grid, Qt::Key_F5);
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(Column(grid, 0).first(), "alfa.dat");
    EXPECT_TRUE(Column(grid, 0).contains(QStringLiteral("apagado.dat")));
    PressKeys(&dialog, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(Recorder().messages.back().text, "Debug = False");
    PressKeys(grid, Qt::Key_F5);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(Server().CatalogueRequests(), requestsBefore + 2);  // F5 does not ask the server again

    // The catalogue changes after the user saw the list: what was shown is what gets installed.
    Server().PutCatalogue(QStringLiteral("movak"), 0,
                          Catalogo({Registro(QStringLiteral("intruso.dat"), QStringLiteral("1"),
                                             Server().Put(QStringLiteral("d/intruso.dat"), "intruso"))}));
    // Cleared so that only the messages from the install are checked afterwards.
    Recorder().Clear();
    dialog.findChild<QPushButton*>(QStringLiteral("btnActualizar"))->click();
  });
  // With rows present, the dialog is shown modally and the handler above runs inside that call.
  dialog.ShowIfAny(false);
  ASSERT_TRUE(shown);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Server().CatalogueRequests(), requestsBefore + 2);
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/alfa.dat")), "alfa");
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/zeta.dat")), "zeta");
  EXPECT_EQ(ReadFile(home_ + u'/' + ExecutableName()), "nuevo programa");
  EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/intruso.dat")));
  // Debug mode was off again when Actualizar was pressed, so the flagged-off file stays
  // uninstalled.
  EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/apagado.dat")));

  // The failed file is listed, and the replaced program asks for a restart.
  ASSERT_EQ(Recorder().textLines.size(), 1u);
  EXPECT_EQ(Recorder().textLines[0].caption, "Ver errores...");
  EXPECT_EQ(Recorder().textLines[0].prompt, "Se produjeron los siguientes errores:");
  // Only the broken download is listed; the other files installed.
  ASSERT_EQ(Recorder().textLines[0].lines.size(), 1);
  EXPECT_TRUE(Recorder().textLines[0].lines[0].startsWith(
      QStringLiteral("- No se pudo descargar el archivo \"") + Server().URL(QStringLiteral("d/falta.dat"))));
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text,
            QStringLiteral("Se ha actualizado el programa ") + ExecutableName() +
                QStringLiteral(". Es necesario reiniciar el programa para que los "
                               "cambios tengan efecto."));
}

// An installed program (its executable in a package's usr/bin): the newer executable is offered but not
// installed anywhere; the list says to install the package, and no restart is asked for.
TEST_F(FrmActualizacionesTest, AnInstalledProgramIsNotReplacedAndNoRestartIsAsked) {
  const QString bin = TestEnv::NewTempFolder(QStringLiteral("paquete")) + QStringLiteral("/usr/bin");
  QDir().mkpath(bin);
  // Pointing the executable folder at a package's usr/bin makes the program count as installed
  // from a package.
  SetExecutableFolder(bin);
  TFrmActualizaciones dialog;
  dialog.AddProgram(QString(), -1);
  dialog.AddProgram(QStringLiteral("movak"), 0);
  bool shown = false;
  TModalDriver modal;
  WhenShown(modal, dialog, [&] {
    shown = true;
    dialog.findChild<QPushButton*>(QStringLiteral("btnActualizar"))->click();
  });
  dialog.ShowIfAny(false);
  ASSERT_TRUE(shown);
  EXPECT_FALSE(QFile::exists(home_ + u'/' + ExecutableName()));
  EXPECT_FALSE(QFile::exists(bin + u'/' + ExecutableName()));
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/zeta.dat")), "zeta");
  ASSERT_EQ(Recorder().textLines.size(), 1u);
  // Two lines: the failed download and the notice to install the package.
  ASSERT_EQ(Recorder().textLines[0].lines.size(), 2);
  EXPECT_TRUE(Recorder()
                  .textLines[0]
                  .lines.filter(QString::fromUtf8("instale la nueva versión del paquete"))
                  .size() == 1)
      << Recorder().textLines[0].lines.join(u'\n').toStdString();
  EXPECT_TRUE(Recorder().messages.empty()) << "no restart is asked for";
}

TEST_F(FrmActualizacionesActivity, ActualizarAndItsErrorsAreRecordedInTheActivityLog) {
  // With the test database as default connection, the activity recorder writes there. It is reset
  // right after so later tests do not inherit it.
  SetDefaultConnection(db_.get());
  TFrmActualizaciones dialog;
  dialog.AddProgram(QString(), -1);
  dialog.AddProgram(QStringLiteral("movak"), 0);
  TModalDriver modal;
  WhenShown(modal, dialog, [&] { dialog.findChild<QPushButton*>(QStringLiteral("btnActualizar"))->click(); });
  dialog.ShowIfAny(false);
  SetDefaultConnection(nullptr);
  const auto q = AbrirQry(db_.get(), QStringLiteral("SELECT Accion FROM ActivityLog ORDER BY ID"));
  QStringList actions;
  for (; !q->Eof(); q->Next()) actions << q->AsString(QStringLiteral("Accion"));
  // Three entries in order: the update with its file list, its error, and the record that the
  // error list was shown.
  ASSERT_EQ(actions.size(), 3) << actions.join(u'|').toStdString();
  EXPECT_EQ(actions[0],
            QStringLiteral("Actualizar programas (alfa.dat,roto.dat,%1,zeta.dat)").arg(ExecutableName()));
  EXPECT_TRUE(actions[1].startsWith(
      QStringLiteral("Error al actualizar programas: - No se pudo descargar el archivo")));
  EXPECT_TRUE(actions[2].startsWith(QStringLiteral("Se notificó al usuario de errores: ")));
}

namespace {
// A progress window that, at the first step of a download, lets the user act on the updates window.
class TActingProgressView : public TSilentProgressView {
 public:
  explicit TActingProgressView(std::function<void()> act) : act_(std::move(act)) {}
  void SetBarPosition(int, int) override {
    // std::exchange clears the callback before calling it, so the action runs at the first
    // position only.
    if (act_) std::exchange(act_, nullptr)();
  }

 private:
  std::function<void()> act_;
};
}  // namespace

TEST_F(FrmActualizacionesTest, WhileInstallingTheWindowNeitherRebuildsNorCloses) {
  TFrmActualizaciones dialog;
  dialog.AddProgram(QString(), -1);
  auto* grid = dialog.findChild<QTableView*>(QStringLiteral("cxgActualizaciones"));
  auto* actualizar = dialog.findChild<QPushButton*>(QStringLiteral("btnActualizar"));
  int acted = 0;
  // The factory makes the install use the acting view; it is reset afterwards so other tests get
  // the default again.
  InstallProgressViewFactory([&](std::function<void()>) {
    return std::make_unique<TActingProgressView>([&] {
      ++acted;
      // With debug on, a rebuild would add "apagado.dat", so a row count of 3 afterwards proves F5
      // did nothing during the install.
      SetDebugMode(true);  // F5 would now list the file whose flag is off
      PressKeys(grid, Qt::Key_F5);
      // Escape would normally close the window; during the install it must stay open.
      PressKeys(grid, Qt::Key_Escape);
      EXPECT_FALSE(actualizar->isEnabled());
      EXPECT_TRUE(dialog.isVisible());
      SetDebugMode(false);
    });
  });
  TModalDriver modal;
  WhenShown(modal, dialog, [&] { actualizar->click(); });
  dialog.ShowIfAny(false);
  InstallProgressViewFactory({});
  EXPECT_GE(acted, 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/zeta.dat")), "zeta");
  EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/apagado.dat")));
}

TEST_F(FrmActualizacionesTest, WithoutRowsTheWindowStaysHidden) {
  TFrmActualizaciones dialog;
  // With no server there is no catalogue and so no rows.
  SetUpdateServerURL(QString());
  dialog.AddProgram(QString(), -1);
  bool shown = false;
  TModalDriver modal;
  WhenShown(modal, dialog, [&] { shown = true; });
  // Called with false, ShowIfAny stays silent; with true it tells the user nothing is available.
  dialog.ShowIfAny(false);
  EXPECT_TRUE(Recorder().messages.empty());
  dialog.ShowIfAny(true);
  EXPECT_FALSE(shown);
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text, "No hay actualizaciones disponibles.");
}

TEST_F(FrmActualizacionesTest, CerrarInstallsNothing) {
  TFrmActualizaciones dialog;
  dialog.AddProgram(QStringLiteral("movak"), 0);
  TModalDriver modal;
  WhenShown(modal, dialog, [&] { dialog.findChild<QPushButton*>(QStringLiteral("btnCerrar"))->click(); });
  dialog.ShowIfAny(false);
  // Cerrar rejects the dialog and installs nothing.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/alfa.dat")));
}

TEST_F(FrmActualizacionesTest, ClosingTheMainWindowOffersTheUpdatesOutsideDebugMode) {
  // The server comes from the INI here, as on a station's computer.
  SetUpdateServerURL(QString());
  // The INI points at the test server, so the check on close reads its server from there.
  WriteFile(GetIniFileName(), "[ACTUALIZACIONES]\nUpdateServerURL=" + Server().BaseURL().toUtf8() + "\n");
  const int before = Server().CatalogueRequests();
  QStringList offered;
  TModalDriver modal;  // closes the updates window once it shows
  modal.OnNext<TFrmActualizaciones>([&](TFrmActualizaciones& dialog) {
    offered = Column(dialog.findChild<QTableView*>(QStringLiteral("cxgActualizaciones")), 0);
    // Rejecting closes the updates window so the main window's close can finish.
    dialog.reject();
  });
  {
    TFrmClarigosMain window;
    window.show();
    // Closing the main window fetches both catalogues and offers the four files allowed today.
    window.close();
  }
  EXPECT_TRUE(modal.Ran());
  EXPECT_EQ(Server().CatalogueRequests(), before + 2);
  EXPECT_EQ(offered.size(), 4);

  // In debug mode closing does not check, so the request count stays unchanged.
  SetDebugMode(true);
  {
    TFrmClarigosMain window;
    window.show();
    window.close();
  }
  EXPECT_EQ(Server().CatalogueRequests(), before + 2);
  // The INI is removed so later tests start without it.
  QFile::remove(GetIniFileName());
}
