#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "DaletLine.h"
#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/MemTable.h"
#include "forms/GridLayouts.h"
#include "log/FormatoArchivo.h"
#include "log/FrmClarigos.h"

class FrmClarigos : public ::testing::Test {
 protected:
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
    callbacks_.OnRutaOyentor = [](int id) { return QStringLiteral("/grabaciones/%1/").arg(id); };
    callbacks_.OnCabinaIP = [this](int) { return u'"' + folder_ + QStringLiteral("/\"yyyymmdd\".txt\""); };
    callbacks_.OnExtra = [this](int) {
      ++extraCalls_;
      if (duringLoad_) duringLoad_();
      return QStringLiteral("DALET");
    };
    callbacks_.OnCerrar = [this] { ++closes_; };
  }

  void AddStation(int id, const QString& name) {
    EjecutaSQL(config_.get(),
               QStringLiteral("INSERT INTO Estaciones (ID, Nombre) VALUES (%1, '%2')").arg(id).arg(name));
  }

  TfrmClarigos* Create(int segundos = 40) {
    owner_ = std::make_unique<QWidget>();
    owner_->resize(1009, 592);
    auto* frm = CrearClarigos(owner_.get(), estaciones_.get(), segundos, callbacks_);
    owner_->show();
    return frm;
  }

  void WriteDay(const QDate& day, int rows, const QString& keyPrefix = QStringLiteral("K")) {
    QFile file(folder_ + u'/' + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < rows; ++i)
      file.write((DaletLine({"XEABC", QTime(6, 0).addSecs(i * 40).toString("hh:mm:ss"), "30",
                             keyPrefix + QString::number(i), "Título", "Descripción", "CARTUCHERA", "C1"}) +
                  "\r\n")
                     .toUtf8());
  }

  template <typename T>
  T* Find(TfrmClarigos* frm, const char* name) {
    T* child = frm->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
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
  combo->setCurrentIndex(1);
  EXPECT_EQ(frm->EstacionID(), 3);
  EXPECT_EQ(Find<QLabel>(frm, "edRutaOyentor")->text(), "/grabaciones/3/");
}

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

TEST_F(FrmClarigos, ShowsADaletReportAndTicksRows) {
  AddStation(1, "XEABC");
  WriteDay(QDate(2024, 1, 2), 3000);
  TfrmClarigos* frm = Create();
  Find<QDateEdit>(frm, "Fecha1")->setDate(QDate(2024, 1, 2));
  Find<QPushButton>(frm, "btnAvanzado")->click();
  auto* grid = Find<QTableView>(frm, "cxgReportes");
  QAbstractItemModel* model = grid->model();
  ASSERT_EQ(model->rowCount(), 3000);
  EXPECT_EQ(Find<QLabel>(frm, "lblCuenta")->text(), "3000");
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Fecha");
  EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QString::fromUtf8("Duración"));
  EXPECT_EQ(model->index(1, 2).data().toString(), "02/01/2024 06:00:40");
  EXPECT_EQ(model->index(1, 3).data().toString(), "K1");
  EXPECT_EQ(model->index(1, 4).data().toString(), "00:00:30");
  EXPECT_EQ(model->index(1, 5).data().toString(), QString::fromUtf8("Descripción"));
  EXPECT_EQ(model->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

  // A click on any cell focuses the row's tick box; ticking posts at once.
  grid->scrollTo(model->index(2, 5));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model->index(2, 5)).center());
  EXPECT_EQ(grid->currentIndex().row(), 2);
  EXPECT_EQ(grid->currentIndex().column(), 0);
  ASSERT_TRUE(model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole));
  TMemTable& report = frm->Reporte();
  EXPECT_EQ(report.RowValue(2, report.FieldByName("Seleccionado").Index()).toInt(), 1);
  EXPECT_EQ(report.State(), TDataSetState::dsBrowse);

  // Ticking every row redraws the grid once.
  grid->selectionModel()->setCurrentIndex(model->index(1500, 0), QItemSelectionModel::ClearAndSelect);
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
  Find<QToolButton>(frm, "btnSeleccionarTodos")->click();
  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(grid->currentIndex().row(), 1500);
  for (int row : {0, 1499, 2999})
    EXPECT_EQ(model->index(row, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  Find<QToolButton>(frm, "btnNoSeleccionar")->click();
  EXPECT_EQ(model->index(2999, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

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
  frm->SetOnReproducirAudio([&] { ++played; });
  EXPECT_TRUE(frm->actReproducirAudio()->isEnabled());
  frm->actReproducirAudio()->trigger();
  EXPECT_EQ(played, 1);
  int developer = 0;
  frm->SetOnAccesoDesarrollador([&] { ++developer; });
  auto* panel = frm->findChild<QWidget*>("pnlBotones");
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(11, 5));
  EXPECT_EQ(developer, 0);
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(developer, 1);
}

TEST_F(FrmClarigos, GridKeepsItsColumnWidthsBetweenRuns) {
  ResetGridLayout(QStringLiteral("TfrmClarigos"), QStringLiteral("cxgReportes"));
  AddStation(1, "XEABC");
  WriteDay(QDate(2024, 1, 2), 3, QStringLiteral("K"));
  int designed = 0;
  {
    TfrmClarigos* frm = Create();
    auto* grid = Find<QTableView>(frm, "cxgReportes");
    designed = grid->columnWidth(3);
    grid->setColumnWidth(3, designed + 140);
    owner_->close();  // the main window closes around the report window
  }
  EXPECT_TRUE(GridLayoutStored(QStringLiteral("TfrmClarigos"), QStringLiteral("cxgReportes")));
  TfrmClarigos* frm = Create();
  auto* grid = Find<QTableView>(frm, "cxgReportes");
  EXPECT_EQ(grid->columnWidth(3), designed + 140);
  // A load widens a column to its values but never undoes the user's width.
  Find<QDateEdit>(frm, "Fecha1")->setDate(QDate(2024, 1, 2));
  Find<QPushButton>(frm, "btnAvanzado")->click();
  ASSERT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(grid->columnWidth(3), designed + 140);
  ResetGridLayout(QStringLiteral("TfrmClarigos"), QStringLiteral("cxgReportes"));
}
