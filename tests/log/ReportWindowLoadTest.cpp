// The report window while "Mostrar" loads on its thread: it keeps painting while a booth keeps silent,
// "Cancelar" gives the load up at once and the grid keeps its rows.
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "ReportLoaderFixture.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "log/gui/FrmClarigos.h"
#include "support/gui/MvkProgressWindow.h"

namespace {
// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The report window over a Config.db of the given stations ("(1, 'XEABC'), …"), shown at its usual size.
struct TReportWindowOnScreen {
  TReportWindowOnScreen(const QString& folder, const QString& stations, const TClarigosCallbacks& callbacks)
      : config(kProtocolSQLite), estaciones(&config) {
    config.SetDatabase(folder + QStringLiteral("/Config.db"));
    config.Connect();
    EjecutaSQL(&config, QStringLiteral("CREATE TABLE Estaciones (ID INTEGER PRIMARY KEY, Nombre TEXT)"));
    EjecutaSQL(&config, QStringLiteral("INSERT INTO Estaciones (ID, Nombre) VALUES ") + stations);
    estaciones.SetSQL(QStringLiteral("SELECT ID, Nombre FROM Estaciones ORDER BY Nombre"));
    owner->resize(1009, 592);
    frm = CrearClarigos(owner.get(), &estaciones, 5, callbacks);
    owner->show();
  }

  TDBConnection config;
  TMVKZQuery estaciones;
  std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
  TfrmClarigos* frm = nullptr;
};
}  // namespace

// The connection attempts run on the load's thread: the window keeps painting while the booth keeps
// silent, "Cancelar" gives the load up while its attempt is still waiting, and the grid keeps its rows.
TEST_F(ReportLoaderTest, ABoothThatNeverAnswersLeavesTheWindowAliveAndCancelStopsAtOnce) {
  ASSERT_TRUE(booth_.Listening());
  // Each attempt would wait far longer than the test: whatever ends the load early is the cancel.
  TIniFile(GetIniFileName())
      .WriteString(QStringLiteral("MYSQL"), QStringLiteral("TimeoutConexion"), QStringLiteral("60"));
  InstallProgressViewFactory(
      [](std::function<void()> onCancel) { return std::make_unique<TMvkfrmProgress>(std::move(onCancel)); });
  WriteDay(QDate(2024, 1, 2), 3);
  TReportWindowOnScreen window(folder_, QStringLiteral("(1, 'XEABC'), (2, 'XECABINA')"), callbacks_);
  TfrmClarigos* frm = window.frm;
  auto* mostrar = frm->findChild<QPushButton*>(QStringLiteral("btnAvanzado"));
  auto* grid = frm->findChild<QTableView*>(QStringLiteral("cxgReportes"));
  auto* filas = frm->findChild<QLabel*>(QStringLiteral("lblRowsOrigin"));
  frm->findChild<QDateEdit*>(QStringLiteral("Fecha1"))->setDate(QDate(2024, 1, 2));
  mostrar->click();
  ASSERT_EQ(frm->Reporte().RecordCount(), 3);
  const QString filasText = filas->text();
  frm->findChild<QComboBox*>(QStringLiteral("cbEstaciones"))->setCurrentIndex(1);
  ASSERT_EQ(frm->EstacionID(), kBooth);

  // What the user sees while the click waits, step by step.
  const QString attempt1 = QStringLiteral("Conectando a %1 (intento 1 de 11) ...").arg(booth_.Host());
  TPaintCounter painted(grid->viewport());
  enum class Step { WaitingForTheAttempt, WaitingForAPaint, Cancelled } step = Step::WaitingForTheAttempt;
  QString caption, jobTitle;
  QStringList titles;
  bool cancelShown = false;
  int paintsBefore = 0;
  int waitingAtCancel = 0;
  QElapsedTimer clock;
  clock.start();
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    TMvkfrmProgress* window = TMvkfrmProgress::Current();
    if (!window || step == Step::Cancelled) return;
    for (QLabel* title : window->Titles())
      if (!titles.contains(title->text())) titles << title->text();
    if (step == Step::WaitingForTheAttempt && window->Titles().size() >= 2 &&
        window->Titles()[1]->text() == attempt1 && booth_.Waiting() == 1) {
      caption = window->windowTitle();
      jobTitle = window->Titles()[0]->text();
      cancelShown = window->CancelButton()->isVisible();
      paintsBefore = painted.paints;
      grid->viewport()->update();
      step = Step::WaitingForAPaint;
    } else if (step == Step::WaitingForAPaint && painted.paints > paintsBefore) {
      waitingAtCancel = booth_.Waiting();
      QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
      step = Step::Cancelled;
    } else if (clock.elapsed() > 60000) {
      QTest::mouseClick(window->CancelButton(), Qt::LeftButton);  // a hang: let the assertions tell
    }
  });
  driver.start(10);
  mostrar->click();
  driver.stop();

  EXPECT_EQ(step, Step::Cancelled) << titles.join(u'\n').toStdString();
  EXPECT_EQ(caption, "Por favor espere ...");
  EXPECT_EQ(jobTitle, "Cargando el reporte de XECABINA ...");
  EXPECT_TRUE(cancelShown);
  EXPECT_GT(painted.paints, paintsBefore) << "la ventana no se repintó mientras la cabina callaba";
  EXPECT_EQ(waitingAtCancel, 1);
  // Cancel came back while the first attempt was still waiting for the booth.
  QCoreApplication::processEvents();
  EXPECT_EQ(booth_.Waiting(), 1);
  EXPECT_FALSE(titles.contains(QStringLiteral("Conectando a %1 (intento 2 de 11) ...").arg(booth_.Host())));
  EXPECT_EQ(TMvkfrmProgress::Current(), nullptr);
  EXPECT_FALSE(frm->Cargando());
  EXPECT_TRUE(mostrar->isEnabled());
  // The grid as it was.
  EXPECT_TRUE(Recorder().messages.empty());
  ASSERT_EQ(frm->Reporte().RecordCount(), 3);
  EXPECT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(grid->model()->index(2, 3).data().toString(), "K2");
  EXPECT_EQ(filas->text(), filasText);

  // The given-up load ends after its attempt (here the booth drops it) without trying again; closing the
  // window waits for it.
  booth_.DropClients();
  window.owner.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(booth_.Accepted(), 1);
  EXPECT_TRUE(Recorder().messages.empty());
}

// A load that fails tells why once its progress window has closed, and the label under the grid names no
// station nor dates for the empty grid it left.
TEST_F(ReportLoaderTest, AFailedLoadTellsWhyAfterItsProgressWindowAndNamesNoRows) {
  InstallProgressViewFactory(
      [](std::function<void()> onCancel) { return std::make_unique<TMvkfrmProgress>(std::move(onCancel)); });
  WriteDay(QDate(2024, 1, 2), 3);
  TReportWindowOnScreen window(folder_, QStringLiteral("(1, 'XEABC')"), callbacks_);
  TfrmClarigos* frm = window.frm;
  auto* mostrar = frm->findChild<QPushButton*>(QStringLiteral("btnAvanzado"));
  auto* filas = frm->findChild<QLabel*>(QStringLiteral("lblRowsOrigin"));
  auto* fecha = frm->findChild<QDateEdit*>(QStringLiteral("Fecha1"));
  fecha->setDate(QDate(2024, 1, 2));
  mostrar->click();
  ASSERT_EQ(frm->Reporte().RecordCount(), 3);
  EXPECT_TRUE(filas->toolTip().contains(QStringLiteral("XEABC"))) << filas->toolTip().toStdString();
  EXPECT_TRUE(Recorder().messages.empty());

  fecha->setDate(QDate(2024, 1, 3));  // no file for that day
  mostrar->click();
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_TRUE(
      Recorder().messages[0].text.startsWith(QStringLiteral("No se encontró ningún archivo de reporte")))
      << Recorder().messages[0].text.toStdString();
  EXPECT_FALSE(Recorder().messages[0].progressOpen) << "el mensaje salió sobre la ventana de progreso";
  EXPECT_EQ(TMvkfrmProgress::Current(), nullptr);
  EXPECT_EQ(frm->Reporte().RecordCount(), 0);
  EXPECT_TRUE(filas->text().isEmpty()) << filas->text().toStdString();
  EXPECT_TRUE(filas->toolTip().isEmpty()) << filas->toolTip().toStdString();
}
