/*
 * Exercises the report window on its own, built by CrearClarigos inside a plain owner widget over
 * a private SQLite Config.db. The Estaciones query fills the station list, and the fixture's
 * callbacks answer for a station's recordings path, report file pattern, Extra and closing. Report
 * days are DALET text files that WriteDay writes into the fixture folder, named so that the
 * pattern from OnCabinaIP finds them. Recorder() keeps the messages and questions shown and
 * supplies answers to confirmations and folder choices, so that every dialog runs without a
 * person.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "DaletFile.h"
#include "FindChild.h"
#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBError.h"
#include "db/DBUtils.h"
#include "db/MemTable.h"
#include "forms/gui/GridLayouts.h"
#include "log/FormatoArchivo.h"
#include "log/gui/FrmClarigos.h"
#include "log/gui/StationCombo.h"
#include "support/Progress.h"

// Each test gets its own folder, Config.db and callbacks, so no station or report file leaks
// between tests.
class FrmClarigos : public ::testing::Test {
 protected:
  // The station query orders by Nombre, so the combo lists stations alphabetically whatever their
  // IDs.
  void SetUp() override {
    Recorder().Clear();
    folder_ = TestEnv::NewTempFolder(QStringLiteral("frm"));
    config_ = std::make_unique<TDBConnection>(kProtocolSQLite);
    config_->SetDatabase(folder_ + QStringLiteral("/Config.db"));
    config_->Connect();
    EjecutaSQL(config_.get(),
               QStringLiteral("CREATE TABLE Estaciones (ID INTEGER PRIMARY KEY, Nombre TEXT)"));
    estaciones_ = std::make_unique<TMVKZQuery>(config_.get());
    estaciones_->SetSQL(QStringLiteral(
        "SELECT ID, Cast(Nombre as char(50)) as Nombre\r\nFROM Estaciones\r\nORDER BY Nombre"));
    // Each station gets a path derived from its ID, which lets the tests see from the label which
    // station is selected.
    callbacks_.OnRutaOyentor = [](int id) { return QStringLiteral("/grabaciones/%1/").arg(id); };
    // Returns the quoted pattern, with yyyymmdd in the day's place, that finds the files WriteDay
    // writes into folder_.
    callbacks_.OnCabinaIP = [this](int) { return u'"' + folder_ + QStringLiteral("/\"yyyymmdd\".txt\""); };
    // Counts reads of Extra, which happen once per load. duringLoad_ lets a test act while a load
    // is still running.
    callbacks_.OnExtra = [this](int) {
      ++extraCalls_;
      if (duringLoad_) duringLoad_();
      return QStringLiteral("DALET");
    };
    callbacks_.OnCerrar = [this] { ++closes_; };
  }

  // The name is put into the SQL as text, so the names used in these tests hold no quotes.
  void AddStation(int id, const QString& name) {
    EjecutaSQL(config_.get(),
               QStringLiteral("INSERT INTO Estaciones (ID, Nombre) VALUES (%1, '%2')").arg(id).arg(name));
  }

  // Replaces any earlier owner, and with it the earlier window. segundos goes straight into the
  // margin spin box.
  TfrmClarigos* Create(int segundos = 40) {
    owner_ = std::make_unique<QWidget>();
    owner_->resize(1009, 592);
    auto* frm = CrearClarigos(owner_.get(), estaciones_.get(), segundos, callbacks_);
    owner_->show();
    return frm;
  }

  // Row i starts at 06:00:00 plus 40 seconds per row, lasts 30 seconds and has the key
  // keyPrefix+i. For example, row 1 is 06:00:40 with key K1.
  void WriteDay(const QDate& day, int rows, const QString& keyPrefix = QStringLiteral("K")) {
    QFile file(folder_ + u'/' + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < rows; ++i)
      file.write((DaletLine({"XEABC", QTime(6, 0).addSecs(i * 40).toString("hh:mm:ss"), "30",
                             keyPrefix + QString::number(i), "Título", "Descripción", "CARTUCHERA", "C1"}) +
                  "\r\n")
                     .toUtf8());
  }

  QString folder_;
  std::unique_ptr<TDBConnection> config_;
  std::unique_ptr<TMVKZQuery> estaciones_;
  TClarigosCallbacks callbacks_;
  std::unique_ptr<QWidget> owner_;
  std::function<void()> duringLoad_;
  int extraCalls_ = 0;
  int closes_ = 0;
};

// XEAAA (ID 5) comes first by name although it was added after XEZZZ. The margin of -5 is shown as
// passed in. "btnEstaciones" is hidden because OnEstaciones was not set, and "Reproducir audio" is
// disabled for lack of a handler.
TEST_F(FrmClarigos, StartsOnTheFirstStation) {
  AddStation(3, "XEZZZ");
  AddStation(5, "XEAAA");
  TfrmClarigos* frm = Create(-5);
  EXPECT_EQ(frm->EstacionID(), 5);
  EXPECT_EQ(frm->Siglas(), "XEAAA");
  EXPECT_EQ(Find<QLabel>(frm, "edRutaOyentor")->text(), "/grabaciones/5/");
  EXPECT_EQ(Find<QSpinBox>(frm, "edSegundos")->value(), -5);
  EXPECT_FALSE(Find<QToolButton>(frm, "btnEstaciones")->isVisible());
  EXPECT_TRUE(Find<QCheckBox>(frm, "chkComerciales")->isChecked());
  EXPECT_TRUE(frm->actGenerarArchivos()->isEnabled());
  EXPECT_FALSE(frm->actReproducirAudio()->isEnabled());
  EXPECT_EQ(frm->actGenerarArchivos()->objectName(), "actGenerarArchivos");

  auto* combo = Find<QComboBox>(frm, "cbEstaciones");
  // Choosing the second entry switches the ID and the recordings path label to XEZZZ.
  combo->setCurrentIndex(1);
  EXPECT_EQ(frm->EstacionID(), 3);
  EXPECT_EQ(Find<QLabel>(frm, "edRutaOyentor")->text(), "/grabaciones/3/");
}

// Setting OnEstaciones shows the catalogue button even with no stations. After the callback adds a
// station, the list reloads and selects it.
TEST_F(FrmClarigos, EmptyStationListAndCatalogueRefresh) {
  callbacks_.OnEstaciones = [this] { AddStation(9, "XENUEVA"); };
  TfrmClarigos* frm = Create();
  EXPECT_EQ(frm->EstacionID(), 0);
  EXPECT_EQ(Find<QLabel>(frm, "edRutaOyentor")->text(), "");
  auto* button = Find<QToolButton>(frm, "btnEstaciones");
  ASSERT_TRUE(button->isVisible());
  button->click();
  EXPECT_EQ(frm->EstacionID(), 9);
  EXPECT_EQ(frm->Siglas(), "XENUEVA");
}

// The dates keep Desde no later than Hasta: moving Desde forward pushes Hasta, and moving Hasta
// back pulls Desde.
TEST_F(FrmClarigos, DateRules) {
  TfrmClarigos* frm = Create();
  auto* desde = Find<QDateEdit>(frm, "Fecha1");
  auto* hasta = Find<QDateEdit>(frm, "Fecha2");
  EXPECT_EQ(desde->date(), QDate::currentDate());
  desde->setDate(QDate(2024, 1, 10));
  EXPECT_EQ(hasta->date(), QDate(2024, 1, 10));
  hasta->setDate(QDate(2024, 1, 12));
  EXPECT_EQ(desde->date(), QDate(2024, 1, 10));
  hasta->setDate(QDate(2024, 1, 8));
  EXPECT_EQ(desde->date(), QDate(2024, 1, 8));
}

// 3000 rows check that a large day loads completely and that the row count label agrees with the
// grid.
TEST_F(FrmClarigos, ShowsADaletReportAndTicksRows) {
  AddStation(1, "XEABC");
  WriteDay(QDate(2024, 1, 2), 3000);
  TfrmClarigos* frm = Create();
  Find<QDateEdit>(frm, "Fecha1")->setDate(QDate(2024, 1, 2));
  Find<QPushButton>(frm, "btnAvanzado")->click();
  auto* grid = Find<QTableView>(frm, "cxgReportes");
  QAbstractItemModel* model = grid->model();
  ASSERT_EQ(model->rowCount(), 3000);
  EXPECT_EQ(Find<QLabel>(frm, "lblRowCount")->text(), "3000");
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Fecha");
  EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QString::fromUtf8("Duración"));
  // Row 1 shows the file's date and time joined, and its duration of "30" seconds is shown as
  // 00:00:30.
  EXPECT_EQ(model->index(1, 2).data().toString(), "02/01/2024 06:00:40");
  EXPECT_EQ(model->index(1, 3).data().toString(), "K1");
  EXPECT_EQ(model->index(1, 4).data().toString(), "00:00:30");
  EXPECT_EQ(model->index(1, 5).data().toString(), QString::fromUtf8("Descripción"));
  EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

  // A click on any cell focuses the row's tick box; ticking posts at once.
  grid->scrollTo(model->index(2, 5));
  // Clicking column 5 moves the current cell to the row's tick box in column 0.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model->index(2, 5)).center());
  EXPECT_EQ(grid->currentIndex().row(), 2);
  EXPECT_EQ(grid->currentIndex().column(), 0);
  // setData posts the tick at once: the record holds Seleccionado = 1, and the table is back in
  // browse rather than left in edit.
  ASSERT_TRUE(model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole));
  TMemTable& report = frm->Reporte();
  EXPECT_EQ(report.RowValue(2, report.FieldByName("Seleccionado").Index()).toInt(), 1);
  EXPECT_EQ(report.State(), TDataSetState::dsBrowse);

  // Ticking every row redraws the grid once.
  grid->selectionModel()->setCurrentIndex(model->index(1500, 0), QItemSelectionModel::ClearAndSelect);
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
  Find<QToolButton>(frm, "btnSelectAll")->click();
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(grid->currentIndex().row(), 1500);
  for (int row : {0, 1499, 2999})
    EXPECT_EQ(model->index(row, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  Find<QToolButton>(frm, "btnSelectNone")->click();
  EXPECT_EQ(model->index(2999, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

// The twelve keys run up to "SPOT-CLIENTE-11". Column 3 must grow to fit the widest of them
// without dropping below its designed width.
TEST_F(FrmClarigos, NarrowColumnsWidenToTheLoadedValues) {
  AddStation(1, "XEABC");
  WriteDay(QDate(2024, 1, 2), 12, QStringLiteral("SPOT-CLIENTE-"));
  TfrmClarigos* frm = Create();
  auto* grid = Find<QTableView>(frm, "cxgReportes");
  const int designed = grid->columnWidth(3);
  Find<QDateEdit>(frm, "Fecha1")->setDate(QDate(2024, 1, 2));
  Find<QPushButton>(frm, "btnAvanzado")->click();
  ASSERT_EQ(grid->model()->rowCount(), 12);
  EXPECT_GE(grid->columnWidth(3), grid->fontMetrics().horizontalAdvance(QStringLiteral("SPOT-CLIENTE-11")));
  EXPECT_GE(grid->columnWidth(3), designed) << "nunca más angosta que su diseño";
}

// duringLoad_ runs inside OnExtra, in the middle of the load. A second "Mostrar" there is ignored,
// so OnExtra runs once. The close is held until the load ends, so OnCerrar runs only afterwards.
TEST_F(FrmClarigos, MostrarCannotBeReenteredAndClosingWaits) {
  AddStation(1, "XEABC");
  TfrmClarigos* frm = Create();
  duringLoad_ = [&] {
    EXPECT_TRUE(frm->Cargando());
    frm->actMostrarExecute();  // ignored while loading
    frm->close();              // waits for the load
    EXPECT_EQ(closes_, 0);
  };
  Find<QPushButton>(frm, "btnAvanzado")->click();
  EXPECT_EQ(extraCalls_, 1);
  EXPECT_EQ(closes_, 1);
}

// With no kind ticked, "Mostrar" stops with its message before Extra is read. "Salir" then runs
// OnCerrar.
TEST_F(FrmClarigos, NoKindTickedAndSalir) {
  AddStation(1, "XEABC");
  TfrmClarigos* frm = Create();
  Find<QCheckBox>(frm, "chkComerciales")->setChecked(false);
  Find<QPushButton>(frm, "btnAvanzado")->click();
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text, "No se ha seleccionado el tipo de audio a desplegar.");
  EXPECT_EQ(extraCalls_, 0);
  Find<QPushButton>(frm, "btnSalir")->click();
  EXPECT_EQ(closes_, 1);
}

TEST_F(FrmClarigos, HandlersEnableTheirActions) {
  TfrmClarigos* frm = Create();
  int played = 0;
  EXPECT_FALSE(frm->actReproducirAudio()->isEnabled());
  // Setting a handler is what enables the action.
  frm->SetOnReproducirAudio([&] { ++played; });
  EXPECT_TRUE(frm->actReproducirAudio()->isEnabled());
  frm->actReproducirAudio()->trigger();
  EXPECT_EQ(played, 1);
  int developer = 0;
  frm->SetOnAccesoDesarrollador([&] { ++developer; });
  auto* panel = frm->findChild<QWidget*>("pnlBotones");
  // Only the click at (10, 10) on pnlBotones reaches the developer handler; the one at (11, 5)
  // does not.
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(11, 5));
  EXPECT_EQ(developer, 0);
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(developer, 1);
}

// Two days of three rows each give 6 rows loaded for XEABC, and the label records that station and
// the range.
TEST_F(FrmClarigos, RowsOfAnotherStationAreGeneratedOnlyWhenTheUserSaysSo) {
  AddStation(1, "XEABC");
  AddStation(2, "XEZZZ");
  WriteDay(QDate(2024, 1, 2), 3);
  WriteDay(QDate(2024, 1, 3), 3);
  TfrmClarigos* frm = Create();
  Find<QDateEdit>(frm, "Fecha1")->setDate(QDate(2024, 1, 2));
  Find<QDateEdit>(frm, "Fecha2")->setDate(QDate(2024, 1, 3));
  Find<QPushButton>(frm, "btnAvanzado")->click();
  ASSERT_EQ(frm->Reporte().RecordCount(), 6);
  auto* filas = Find<QLabel>(frm, "lblRowsOrigin");
  EXPECT_EQ(filas->text(), QString::fromUtf8("Filas de la estación XEABC, del 02/01/2024 al 03/01/2024"));

  // The rows stay when the other station is chosen, and so does the label that says whose they are.
  Find<QComboBox>(frm, "cbEstaciones")->setCurrentIndex(1);
  ASSERT_EQ(frm->Siglas(), "XEZZZ");
  EXPECT_EQ(frm->Reporte().RecordCount(), 6);
  EXPECT_EQ(filas->text(), QString::fromUtf8("Filas de la estación XEABC, del 02/01/2024 al 03/01/2024"));

  const QString question = QString::fromUtf8(
      "Las filas se cargaron para la estación XEABC. ¿Generar los clarigos con las grabaciones y el nombre "
      "de XEZZZ?");
  Recorder().Clear();
  // Refusing the question stops generation quietly: no message follows, and the window is not left
  // loading with the action disabled.
  Recorder().confirmAnswers = {false};
  frm->actGenerarArchivos()->trigger();
  EXPECT_EQ(Recorder().questions, QStringList{question});  // no folder question: nothing is cut
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_FALSE(frm->Cargando());
  EXPECT_TRUE(frm->actGenerarArchivos()->isEnabled());

  Recorder().Clear();
  // Accepting goes on to the batch, whose messages follow the question.
  Recorder().confirmAnswers = {true};
  frm->actGenerarArchivos()->trigger();  // goes on to the batch (which here finds no recordings)
  ASSERT_FALSE(Recorder().questions.isEmpty());
  EXPECT_EQ(Recorder().questions.first(), question);
  ASSERT_FALSE(Recorder().messages.empty());

  // Back on the station the rows belong to, no question is asked.
  Find<QComboBox>(frm, "cbEstaciones")->setCurrentIndex(0);
  Recorder().Clear();
  frm->actGenerarArchivos()->trigger();
  EXPECT_FALSE(Recorder().questions.contains(question));
}

// At the window's least width a long station name gives way in the label and in the list; the dates and
// the count never do.
TEST_F(FrmClarigos, ALongStationNameIsShortenedNeverTheDates) {
  const QString name = QStringLiteral(
      "Radio Comunitaria La Voz de la Sierra Tarahumara, de las Barrancas del Cobre y de todo el Norte de "
      "Chihuahua");
  AddStation(1, name);
  WriteDay(QDate(2024, 1, 2), 3);
  TfrmClarigos* frm = Create();
  // Owner and window are both set to the least width, so the label has to shorten something.
  owner_->resize(frm->minimumWidth(), 592);
  frm->resize(frm->minimumWidth(), 592);
  Find<QDateEdit>(frm, "Fecha1")->setDate(QDate(2024, 1, 2));
  Find<QPushButton>(frm, "btnAvanzado")->click();
  // Lets the resize and the new text be laid out before the widths are measured.
  QApplication::processEvents();
  auto* filas = Find<QLabel>(frm, "lblRowsOrigin");
  auto* cuenta = Find<QLabel>(frm, "lblRowCount");
  EXPECT_TRUE(filas->text().startsWith(QString::fromUtf8("Filas de la estación Radio")))
      << filas->text().toStdString();
  // The name is cut with an ellipsis, while the date part stays whole; a single day shows only its
  // "del" date.
  EXPECT_TRUE(filas->text().endsWith(QString::fromUtf8("…, del 02/01/2024"))) << filas->text().toStdString();
  EXPECT_LE(filas->fontMetrics().horizontalAdvance(filas->text()), filas->contentsRect().width());
  // The tooltip keeps the full text the label could not show.
  EXPECT_EQ(filas->toolTip(),
            QString::fromUtf8("Filas de la estación ") + name + QStringLiteral(", del 02/01/2024"));
  EXPECT_EQ(cuenta->text(), QStringLiteral("3"));
  // The shortened label stays clear of the row count.
  EXPECT_LE(filas->geometry().right(), cuenta->geometry().left());

  auto* estaciones = Find<QComboBox>(frm, "cbEstaciones");
  auto* combo = qobject_cast<TStationCombo*>(estaciones);
  ASSERT_NE(combo, nullptr);
  // The combo shows a cut name ending in an ellipsis, whose other characters are the start of the
  // real name; a tooltip event then gives the full name.
  EXPECT_TRUE(combo->ShownText().endsWith(QString::fromUtf8("…"))) << combo->ShownText().toStdString();
  EXPECT_TRUE(name.startsWith(combo->ShownText().chopped(1)));
  QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), estaciones->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(estaciones, &tip);
  EXPECT_EQ(estaciones->toolTip(), name);
}

// Return in edClave runs "Mostrar" filtered by that key: of K0 to K2 only K1 is loaded, and Extra
// is read once.
TEST_F(FrmClarigos, EnterInClaveRunsMostrar) {
  AddStation(1, "XEABC");
  WriteDay(QDate(2024, 1, 2), 3);
  TfrmClarigos* frm = Create();
  Find<QDateEdit>(frm, "Fecha1")->setDate(QDate(2024, 1, 2));
  auto* clave = Find<QLineEdit>(frm, "edClave");
  QTest::keyClicks(clave, "K1");
  QTest::keyClick(clave, Qt::Key_Return);
  EXPECT_EQ(extraCalls_, 1);
  ASSERT_EQ(frm->Reporte().RecordCount(), 1);
  EXPECT_EQ(Find<QLabel>(frm, "lblRowsOrigin")->text(),
            QString::fromUtf8("Filas de la estación XEABC, del 02/01/2024"));
}

// Only January 3 has a file, so 1 to 2 January finds nothing. The message names the fixture
// folder's 20240101.txt.
TEST_F(FrmClarigos, ADayRangeWithoutAnyFileSaysWhereItLooked) {
  AddStation(1, "XEABC");
  WriteDay(QDate(2024, 1, 3), 2);
  TfrmClarigos* frm = Create();
  auto* desde = Find<QDateEdit>(frm, "Fecha1");
  auto* hasta = Find<QDateEdit>(frm, "Fecha2");
  desde->setDate(QDate(2024, 1, 1));
  hasta->setDate(QDate(2024, 1, 2));
  Find<QPushButton>(frm, "btnAvanzado")->click();
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text,
            QString::fromUtf8("No se encontró ningún archivo de reporte para las fechas elegidas:\r\n") +
                folder_ + QStringLiteral("/20240101.txt"));
  // A missing day inside a range that has files stays silent.
  Recorder().Clear();
  // Extending the range to January 3 finds that day's 2 rows, and the missing days pass without a
  // message.
  hasta->setDate(QDate(2024, 1, 3));
  Find<QPushButton>(frm, "btnAvanzado")->click();
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_EQ(frm->Reporte().RecordCount(), 2);
}

TEST_F(FrmClarigos, AnErrorLeavingASlotIsShownAndTheWindowCarriesOn) {
  AddStation(1, "XEABC");
  WriteDay(QDate(2024, 1, 2), 3);
  // The exception leaves the button's slot and is shown as an Error message with its own text.
  callbacks_.OnEstaciones = [] { throw ESQLError(QStringLiteral("no such column: RutaOyentor")); };
  TfrmClarigos* frm = Create();
  QTest::mouseClick(Find<QToolButton>(frm, "btnEstaciones"), Qt::LeftButton);
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_EQ(Recorder().messages[0].text, "no such column: RutaOyentor");
  // Still usable.
  Find<QDateEdit>(frm, "Fecha1")->setDate(QDate(2024, 1, 2));
  QTest::mouseClick(Find<QPushButton>(frm, "btnAvanzado"), Qt::LeftButton);
  // The window still loads afterwards.
  EXPECT_EQ(frm->Reporte().RecordCount(), 3);
}

TEST_F(FrmClarigos, FocusIsNotLeftInTheMarginBoxAfterWork) {
  AddStation(1, "XEABC");
  TfrmClarigos* frm = Create();
  QApplication::setActiveWindow(owner_.get());
  auto* genera = Find<QPushButton>(frm, "btnGenera");
  genera->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), genera);
  // With an empty report the batch ends with its message; focus must come back to "btnGenera"
  // rather than land in the margin box.
  QTest::mouseClick(genera, Qt::LeftButton);  // an empty report: the batch ends with its message
  QApplication::processEvents();
  auto* segundos = Find<QSpinBox>(frm, "edSegundos");
  EXPECT_EQ(QApplication::focusWidget(), genera);
  EXPECT_FALSE(segundos->hasFocus());
}

namespace {
// Keeps the titles a batch gives its progress bars, and each new position as "[N]" between them.
class TTitleRecorder : public TSilentProgressView {
 public:
  explicit TTitleRecorder(QStringList& titles) : titles_(titles) {}
  void AddBar(int, const QString& title) override { titles_ << title; }
  void SetBarTitle(int, const QString& title) override { titles_ << title; }
  void SetBarPosition(int, int position) override {
    if (position != position_) titles_ << QStringLiteral("[%1]").arg(position);
    position_ = position;
  }

 private:
  QStringList& titles_;
  int position_ = 0;
};
}  // namespace

// Recordings go to a root holding a "2024 01" folder, and the batch's progress views are replaced
// by a recorder of titles.
TEST_F(FrmClarigos, ProgressNamesTheItemBeingCutAndHowManyThereAre) {
  AddStation(1, "XEABC");
  WriteDay(QDate(2024, 1, 2), 3);
  const QString root = TestEnv::NewTempFolder(QStringLiteral("grabaciones"));
  QDir(root).mkpath(QStringLiteral("2024 01"));
  callbacks_.OnRutaOyentor = [root](int) { return root; };
  QStringList titles;
  // Every progress view the batch creates from now on records into titles, until the empty factory
  // at the end puts the default back.
  InstallProgressViewFactory([&](std::function<void()>) { return std::make_unique<TTitleRecorder>(titles); });
  TfrmClarigos* frm = Create();
  Find<QDateEdit>(frm, "Fecha1")->setDate(QDate(2024, 1, 2));
  Find<QPushButton>(frm, "btnAvanzado")->click();
  Find<QToolButton>(frm, "btnSelectAll")->click();
  frm->Reporte().First();
  frm->Reporte().Edit();
  // With the first row left out, two of the three rows are cut: K1 and K2, numbered 1 of 2 and 2
  // of 2.
  frm->Reporte().FieldByName("Seleccionado").SetInteger(0);  // the first row stays out
  frm->Reporte().Post();
  // Drops the titles from loading, so only those of generation are compared.
  titles.clear();
  // The output folder is supplied as the answer to the folder question.
  Recorder().folderAnswers.push_back(TestEnv::NewTempFolder(QStringLiteral("salida")));
  frm->actGenerarArchivos()->trigger();
  InstallProgressViewFactory({});
  EXPECT_EQ(titles,
            (QStringList{"Generando clarigos ...", "Generando clarigo 1 de 2: K1, 02/01/2024 06:00:40", "[1]",
                         "Generando clarigo 2 de 2: K2, 02/01/2024 06:01:20", "[2]"}));
}

TEST_F(FrmClarigos, GridKeepsItsColumnWidthsBetweenRuns) {
  // Clears any stored layout so the designed width is what the first window shows.
  ResetGridLayout(QStringLiteral("TfrmClarigos"), QStringLiteral("cxgReportes"));
  AddStation(1, "XEABC");
  WriteDay(QDate(2024, 1, 2), 3, QStringLiteral("K"));
  int designed = 0;
  {
    TfrmClarigos* frm = Create();
    auto* grid = Find<QTableView>(frm, "cxgReportes");
    designed = grid->columnWidth(3);
    grid->setColumnWidth(3, designed + 140);
    // Closing the owner stores the grid layout, including the widened column.
    owner_->close();  // the main window closes around the report window
  }
  EXPECT_TRUE(GridLayoutStored(QStringLiteral("TfrmClarigos"), QStringLiteral("cxgReportes")));
  TfrmClarigos* frm = Create();
  auto* grid = Find<QTableView>(frm, "cxgReportes");
  // The new window starts with the stored width.
  EXPECT_EQ(grid->columnWidth(3), designed + 140);
  // A load widens a column to its values but never undoes the user's width.
  Find<QDateEdit>(frm, "Fecha1")->setDate(QDate(2024, 1, 2));
  Find<QPushButton>(frm, "btnAvanzado")->click();
  ASSERT_EQ(grid->model()->rowCount(), 3);
  // A load of short keys may widen a column but does not narrow it back below the stored width.
  EXPECT_EQ(grid->columnWidth(3), designed + 140);
  // Clears the stored layout so later runs start from the design.
  ResetGridLayout(QStringLiteral("TfrmClarigos"), QStringLiteral("cxgReportes"));
}
