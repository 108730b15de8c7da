/*
 * Tests the developer console that data forms and the report window open. It covers the warning
 * asked outside debug mode, the debug-mode toggle, the layout-reset result, the dataset viewer,
 * the query browser and the unlock-code gate on the button panel. The fixture's modal drivers act
 * on a dialog when it appears, and their handlers return false to wait for a later look. The
 * recorder answers confirmations and password prompts in order and keeps what was asked, so tests
 * compare whole question lists. ShowDebugConsole's result tells the caller what happened:
 * kModalCancel, kModalOk or kConsoleResetLayouts.
 */
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "DevtoolsFixture.h"
#include "FrmDatos.h"
#include "TestEnv.h"
#include "db/Query.h"
#include "devtools/gui/FrmDebug.h"
#include "devtools/gui/FrmQryBrowser.h"
#include "devtools/gui/FrmViewDataset.h"
#include "forms/gui/GridLayouts.h"
#include "log/gui/FrmClarigos.h"

namespace {
// Stored as the unlock code by the gate tests and typed at the password prompt.
const QString kCode = QStringLiteral("Clave-Dev1");
const QString kPrompt = QStringLiteral("Insert password");
// The key chord ResultTenResetsTheStoredLayoutsOfTheForm presses on the grid, with D, to open the
// console.
constexpr Qt::KeyboardModifiers kCtrlShiftAlt = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// The warning must match this text exactly, line breaks included, because tests compare the full
// list of questions asked.
const QString kWarning = QStringLiteral(
    "P E L I G R O - - - - P E L I G R O - - - - P E L I G R O\r\n\r\n"
    "Estra es una herramienta que debe de ser utilizada única y exclusivamente por los desarrolladores de "
    "Soluciones Movak y puede inutilizar totalmente el sistema.\r\n\r\n"
    "Si usted no pertenece a Soluciones presione inmediatamente el botón\r\n\r\n"
    "CANCELAR\r\n\r\n"
    "para regresar al sistema de manera segura.\r\n\r\n"
    "Gracias.");

// Finds a console button by object name and records a failure naming it when there is none.
QPushButton* Button(QWidget* console, const char* name) {
  auto* button = console->findChild<QPushButton*>(QString::fromLatin1(name));
  EXPECT_NE(button, nullptr) << name;
  return button;
}

// Clicks a console button once the console is up (after its warning, when one is asked).
void ClickOnConsole(TModalDriver& modal, const char* name, int questionsBefore = 0) {
  // Waits until at least questionsBefore questions have been asked, so the click lands only after
  // the warning has been answered.
  modal.OnNextWhen<TFrmDebug>([name, questionsBefore](TFrmDebug& console) {
    if (Recorder().questions.size() < questionsBefore) return false;
    Button(&console, name)->click();
    return true;
  });
}
}  // namespace

class DeveloperConsole : public TDevtoolsTest {};

// Cancel on the warning returns kModalCancel. No viewer is created, no message is shown, and debug
// mode stays off.
TEST_F(DeveloperConsole, OutsideDebugModeCancelOnTheWarningLeavesWithoutAnyAction) {
  TFrmDatos form;
  Recorder().confirmAnswers = {false};
  EXPECT_EQ(ShowDebugConsole(&form), kModalCancel);
  EXPECT_EQ(Recorder().questions, QStringList{kWarning});
  EXPECT_EQ(Recorder().choiceButtons,
            (std::vector<QStringList>{{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}}));
  EXPECT_FALSE(IsDebugMode());
  EXPECT_TRUE(form.findChildren<TFrmViewDataset*>().isEmpty());
  EXPECT_TRUE(Recorder().messages.empty());
}

// Debug mode skips the warning. The toggle offers to turn the mode off, and the reset button
// closes the console with kConsoleResetLayouts.
TEST_F(DeveloperConsole, InDebugModeNoWarningAndTheResetButtonAnswersTen) {
  SetDebugMode(true);
  TFrmDatos form;
  modal_.OnNextWhen<TFrmDebug>([](TFrmDebug& console) {
    EXPECT_EQ(console.windowTitle(), QStringLiteral("P E L I G R O - - - P E L I G R O"));
    EXPECT_EQ(Button(&console, "btnModoDebug")->text(), QStringLiteral("Desactivar modo debug"));
    Button(&console, "btnResetearGrids")->click();
    return true;
  });
  EXPECT_EQ(ShowDebugConsole(&form), kConsoleResetLayouts);
  EXPECT_TRUE(Recorder().questions.isEmpty());
  EXPECT_TRUE(IsDebugMode());
}

TEST_F(DeveloperConsole, TheToggleSwitchesDebugModeAndCloses) {
  TFrmDatos form;
  Recorder().confirmAnswers = {true};  // the warning: Aceptar
  modal_.OnNextWhen<TFrmDebug>([](TFrmDebug& console) {
    // The console does not count until the warning has been asked, which happens outside debug
    // mode.
    if (Recorder().questions.isEmpty()) return false;
    EXPECT_EQ(Button(&console, "btnModoDebug")->text(), QStringLiteral("Activar modo debug"));
    Button(&console, "btnModoDebug")->click();
    return true;
  });
  EXPECT_EQ(ShowDebugConsole(&form), kModalOk);
  EXPECT_TRUE(IsDebugMode());
  ClickOnConsole(modal_, "btnModoDebug");
  EXPECT_EQ(ShowDebugConsole(&form), kModalOk);
  EXPECT_FALSE(IsDebugMode());
  // Outside debug mode again: warned, accepted, closed with "Cerrar".
  Recorder().Clear();
  Recorder().confirmAnswers = {true};
  // Waiting for one question makes the click wait until the warning has been answered.
  ClickOnConsole(modal_, "btnCerrar", 1);
  EXPECT_EQ(ShowDebugConsole(&form), kModalCancel);
  EXPECT_EQ(Recorder().questions, QStringList{kWarning});
  EXPECT_FALSE(IsDebugMode());
}

TEST_F(DeveloperConsole, ResultTenResetsTheStoredLayoutsOfTheForm) {
  RegisterDeveloperConsole([](QWidget* form) { return ShowDebugConsole(form); });
  SetDebugMode(true);
  ResetGridLayout(QStringLiteral("TFrmDatos"), TFrmDatos::kGridEntry);
  int designed = 0;
  {
    // The width of column 0 is widened by 90 and the form is closed with OK. Closing is what
    // stores the layout, as the assertion after this block shows.
    TFrmDatos form;
    form.show();
    designed = form.dbtvEstaciones()->columnWidth(0);
    form.dbtvEstaciones()->horizontalHeader()->resizeSection(0, designed + 90);
    static_cast<QDialog&>(form).done(kModalOk);
  }
  ASSERT_TRUE(GridLayoutStored(QStringLiteral("TFrmDatos"), TFrmDatos::kGridEntry));

  TFrmDatos form;
  ShowActive(form);
  EXPECT_EQ(form.dbtvEstaciones()->columnWidth(0), designed + 90);
  form.dbtvEstaciones()->setFocus();
  ClickOnConsole(modal_, "btnResetearGrids");
  // The chord opens the console through the registered handler. Its reset result must delete the
  // stored layout and mark the form. A form opened later must get the designed width again.
  QTest::keyClick(form.dbtvEstaciones(), Qt::Key_D, kCtrlShiftAlt);
  EXPECT_FALSE(GridLayoutStored(QStringLiteral("TFrmDatos"), TFrmDatos::kGridEntry));
  EXPECT_TRUE(form.LayoutsReset());
  static_cast<QDialog&>(form).done(kModalOk);
  EXPECT_FALSE(GridLayoutStored(QStringLiteral("TFrmDatos"), TFrmDatos::kGridEntry))
      << "closing stores nothing";
  TFrmDatos again;
  again.show();
  EXPECT_EQ(again.dbtvEstaciones()->columnWidth(0), designed);
}

TEST_F(DeveloperConsole, TheGateRefusesAnEmptyCodeAndOpensOnTheRightOne) {
  RegisterDeveloperConsole([](QWidget* form) { return ShowDebugConsole(form); });
  TFrmDatos form;
  form.show();
  // The gate listens for a double click on the button panel near its top-left corner.
  const auto doubleClick = [&] { QTest::mouseDClick(form.pnlBotones(), Qt::LeftButton, {}, QPoint(10, 10)); };

  // No code set: not even the right-looking one opens.
  Recorder().passwordAnswers = {kCode};
  doubleClick();
  EXPECT_EQ(Recorder().questions, QStringList{kPrompt});

  StoreUnlockCode(kCode);
  Recorder().Clear();
  Recorder().passwordAnswers = {QString()};
  doubleClick();
  EXPECT_EQ(Recorder().questions, QStringList{kPrompt}) << "an empty code never opens the console";

  Recorder().Clear();
  Recorder().passwordAnswers = {kCode};
  Recorder().confirmAnswers = {false};  // Cancel on the console's warning
  doubleClick();
  EXPECT_EQ(Recorder().questions, (QStringList{kPrompt, kWarning})) << "the right code opens it";
  EXPECT_FALSE(form.LayoutsReset());
}

// The viewer is not modal and belongs to the form, so it outlives the console. Closing the viewer
// deletes it, and the QPointer then reads null after the deletes are flushed.
TEST_F(DeveloperConsole, TheViewerStaysOpenAfterTheConsoleAndFreesItselfWhenClosed) {
  SetDebugMode(true);
  TFrmDatos form;
  form.show();
  QPointer<TFrmViewDataset> viewer;
  modal_.OnNextWhen<TFrmDebug>([&viewer](TFrmDebug& console) {
    Button(&console, "btnVerDataset")->click();
    viewer = console.findChild<TFrmViewDataset*>();
    EXPECT_TRUE(viewer && viewer->isVisible() && !viewer->isModal());
    EXPECT_TRUE(console.isVisible()) << "the console stays open";
    Button(&console, "btnCerrar")->click();
    return true;
  });
  EXPECT_EQ(ShowDebugConsole(&form), kModalCancel);
  ASSERT_TRUE(viewer);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_EQ(viewer->parentWidget(), &form);
  EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Ver dataset de la forma: Datos de prueba"));
  viewer->close();
  FlushDeletes();
  EXPECT_FALSE(viewer);
}

// The browser must offer the fixture's config connection first, then the other connection the
// form's query uses.
TEST_F(DeveloperConsole, TheQueryBrowserOffersTheConnectionsOfTheForm) {
  SetDebugMode(true);
  TFrmDatos form;
  TDBConnection other(kProtocolSQLite);
  other.SetDatabase(TestEnv::NewTempFolder() + QStringLiteral("/Otra.db"));
  other.Connect();
  form.qryEstaciones()->SetConnection(&other);
  QList<TDBConnection*> offered;
  // The nested driver handles the browser the console opens, because the browser is modal too.
  nested_.OnNextWhen<TFrmQryBrowser>([&offered](TFrmQryBrowser& browser) {
    offered = browser.Connections();
    browser.reject();
    return true;
  });
  modal_.OnNextWhen<TFrmDebug>([](TFrmDebug& console) {
    Button(&console, "btnQueryBrowser")->click();  // modal: back here once the browser is closed
    console.reject();
    return true;
  });
  EXPECT_EQ(ShowDebugConsole(&form), kModalCancel);
  EXPECT_EQ(offered, (QList<TDBConnection*>{config_.get(), &other}));
}

TEST_F(DeveloperConsole, TheReportWindowsCornerPassesTheSameGateAndResetsItsGrid) {
  int opened = 0;
  // Stands in for the console, checks that the caller is the report window, and always answers
  // with the reset result.
  RegisterDeveloperConsole([&opened](QWidget* form) {
    ++opened;
    EXPECT_NE(qobject_cast<TfrmClarigos*>(form), nullptr);
    return kConsoleResetLayouts;
  });
  TMVKZQuery estaciones(config_.get());
  estaciones.SetSQL(QStringLiteral("SELECT ID, Nombre FROM Estaciones ORDER BY Nombre"));
  QWidget owner;
  owner.resize(1009, 592);
  TfrmClarigos* frm = CrearClarigos(&owner, &estaciones, 40, TClarigosCallbacks{});
  owner.show();
  auto* grid = frm->findChild<QTableView*>(QStringLiteral("cxgReportes"));
  ASSERT_NE(grid, nullptr);
  const QString entry = GridStorageName(grid, frm);
  SaveGridLayout(*grid, QStringLiteral("TfrmClarigos"), entry);
  ASSERT_TRUE(GridLayoutStored(QStringLiteral("TfrmClarigos"), entry));
  auto* panel = frm->findChild<QWidget*>(QStringLiteral("pnlBotones"));
  const auto click = [panel](QPoint at) { QTest::mouseClick(panel, Qt::LeftButton, {}, at); };

  // A click at (11, 5) asks nothing; prompts come from (10, 10) and (1, 1) in the next steps.
  click(QPoint(11, 5));
  EXPECT_TRUE(Recorder().questions.isEmpty());
  Recorder().passwordAnswers = {kCode};
  click(QPoint(10, 10));
  EXPECT_EQ(Recorder().questions, QStringList{kPrompt}) << "no code set: nothing opens";
  StoreUnlockCode(kCode);
  Recorder().passwordAnswers = {QString()};
  click(QPoint(10, 10));
  // The refused attempts must also keep the report grid's stored layout.
  EXPECT_EQ(opened, 0) << "an empty code never opens the console";
  EXPECT_TRUE(GridLayoutStored(QStringLiteral("TfrmClarigos"), entry));

  Recorder().passwordAnswers = {kCode};
  click(QPoint(1, 1));  // QTest reads (0, 0) as the middle of the panel
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(GridLayoutStored(QStringLiteral("TfrmClarigos"), entry));
  // Once the reset has removed the layout, hiding the window must not store it again.
  owner.hide();
  EXPECT_FALSE(GridLayoutStored(QStringLiteral("TfrmClarigos"), entry))
      << "hiding no longer stores the layout";
}
