/*
 * Tests the dataset viewer window against a test form whose datasets sit at different depths of
 * its widget tree. Each test gets a TFrmDatos whose query is open on the fixture's Config.db
 * connection, so the query holds the three stations in name order. A test builds a TFrmViewDataset
 * over the form, sometimes with an extra owner object, and picks a dataset by its dotted path. It
 * then checks the grid model, the labels and check boxes found by object name, and the messages
 * the recorder captured.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "DevtoolsFixture.h"
#include "FindChild.h"
#include "FrmDatos.h"
#include "TestEnv.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "devtools/DatasetGridModel.h"
#include "devtools/gui/FrmViewDataset.h"

class DatasetViewer : public TDevtoolsTest {
 protected:
  // The base SetUp must run first: it opens config_ and refills Estaciones, and only then can the
  // query be opened on it. Every test therefore starts with the query active on three rows.
  void SetUp() override {
    TDevtoolsTest::SetUp();
    form_ = std::make_unique<TFrmDatos>();
    form_->qryEstaciones()->SetConnection(config_.get());
    form_->qryEstaciones()->SetSQL(QStringLiteral("SELECT ID, Nombre FROM Estaciones ORDER BY Nombre"));
    form_->qryEstaciones()->Open();
  }

  // Reads the display text of one column of the viewer's grid model, top row first. A test
  // compares what the grid shows, which with a filter on is fewer rows than the dataset holds.
  QStringList Shown(TFrmViewDataset& viewer, int column = 0) {
    QStringList cells;
    const TDatasetGridModel* grid = viewer.Grid();
    for (int row = 0; row < grid->rowCount(); ++row) cells << grid->index(row, column).data().toString();
    return cells;
  }

  // The fixture owns the form, so the form and every dataset it parents outlive each viewer a test
  // creates over it.
  std::unique_ptr<TFrmDatos> form_;
};

// Paths are object names from the owner down, joined by dots and sorted. The second viewer
// argument adds that object's datasets under its own name, and AddDebugEntries adds
// "Extra.memExterna". The form's panels are not steps, so memPropia, a direct child, has no
// prefix.
TEST_F(DatasetViewer, ListsTheFormsDatasetsByTheirPathSorted) {
  QObject dataModule;
  dataModule.setObjectName(QStringLiteral("dmDatos"));
  auto* shared = new TMemTable(&dataModule);
  shared->setObjectName(QStringLiteral("memCompartida"));
  new TMemTable(form_->memEstaciones());  // what a dataset holds is not looked into

  TFrmViewDataset viewer(form_.get(), &dataModule, false);
  EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Ver dataset de la forma: Datos de prueba"));
  EXPECT_EQ(viewer.DatasetNames(),
            (QStringList{QStringLiteral("dmDatos.memCompartida"), QStringLiteral("Extra.memExterna"),
                         QStringLiteral("frmEstaciones.memEstaciones"),
                         QStringLiteral("frmEstaciones.qryEstaciones"), QStringLiteral("memPropia")}))
      << "the panel around the frame is no step of the path";
  EXPECT_EQ(viewer.ShownDataset(), nullptr) << "several datasets: none is shown until one is chosen";
  EXPECT_EQ(viewer.ColumnTypeText(), QStringLiteral("No asignado"));
}

// With exactly one dataset under the form, the viewer selects it without a call to ShowDataset.
TEST_F(DatasetViewer, ASingleDatasetIsShownAtOnce) {
  QWidget form;
  form.setWindowTitle(QStringLiteral("Sola"));
  auto* frame = new QWidget(&form);
  frame->setObjectName(QStringLiteral("frmUnico"));
  auto* table = new TMemTable(frame);
  table->setObjectName(QStringLiteral("memUnica"));
  table->AddField(QStringLiteral("Valor"), TFieldType::ftInteger);
  table->Open();
  table->AppendRecord(std::vector<QVariant>{7});
  TFrmViewDataset viewer(&form, nullptr, false);
  EXPECT_EQ(viewer.DatasetNames(), QStringList{QStringLiteral("frmUnico.memUnica")});
  EXPECT_EQ(viewer.ShownDataset(), table);
  // The single record appended with the integer 7 comes back from the grid as the text "7".
  EXPECT_EQ(Shown(viewer), QStringList{QStringLiteral("7")});
}

// Column 1 of the query is Nombre, so the three stations appear in the query's ORDER BY Nombre.
TEST_F(DatasetViewer, AQueryShowsItsRowsSQLAndConnection) {
  TFrmViewDataset viewer(form_.get(), nullptr, false);
  ASSERT_TRUE(viewer.ShowDataset(QStringLiteral("frmEstaciones.qryEstaciones")));
  EXPECT_EQ(Shown(viewer, 1),
            (QStringList{QStringLiteral("XEABC"), QStringLiteral("XEZZZ"), QStringLiteral("XHRED")}));
  EXPECT_EQ(viewer.SQLText(), form_->qryEstaciones()->SQL());
  // The connection label shows the connection's caption, while the database label shows the
  // database the connection reports.
  EXPECT_EQ(Find<QLabel>(&viewer, "lblConeccionValor")->text(), QStringLiteral("Config.db"));
  EXPECT_EQ(Find<QLabel>(&viewer, "lblBDValor")->text(), config_->Database());
  EXPECT_TRUE(Find<QCheckBox>(&viewer, "chkActive")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(&viewer, "chkActive")->isEnabled()) << "read-only";
  EXPECT_TRUE(form_->qryEstaciones()->Active());

  // "Tipo de dato de columna": nothing clicked yet, then the last column clicked.
  viewer.actTipoDatoExecute();
  // Emitting the header's sectionClicked directly is enough to make column 1 the "last clicked"
  // column; no mouse event is needed.
  Find<QTableView>(&viewer, "grdDataset")->horizontalHeader()->sectionClicked(1);
  viewer.actTipoDatoExecute();
  // Two actions, two messages: the first, with no column clicked yet, says "No asignado"; the
  // second names the type of column 1.
  ASSERT_EQ(Recorder().messages.size(), 2u);
  EXPECT_EQ(Recorder().messages[0].text, QStringLiteral("No asignado"));
  EXPECT_EQ(Recorder().messages[1].text, FieldTypeCaption(viewer.Grid()->ColumnType(1)));
  EXPECT_NE(Recorder().messages[1].text, QStringLiteral("No asignado"));

  // SaveSQL writes the query's SQL as UTF-8, and the check reads it back the same way.
  const QString file = TestEnv::NewTempFolder() + QStringLiteral("/qryEstaciones.sql");
  ASSERT_TRUE(viewer.SaveSQL(file));
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), form_->qryEstaciones()->SQL());
}

// memPropia gets fields but is never opened, so showing it succeeds and reports one message
// instead of failing. The grid then has zero columns.
TEST_F(DatasetViewer, AClosedDatasetSaysSo) {
  TFrmViewDataset viewer(form_.get(), nullptr, false);
  ASSERT_TRUE(viewer.ShowDataset(QStringLiteral("memPropia")));
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text, QStringLiteral("El dataset no está abierto"));
  EXPECT_FALSE(Find<QCheckBox>(&viewer, "chkActive")->isChecked());
  EXPECT_EQ(viewer.Grid()->columnCount(), 0);
}

// The filter only applies while chkFiltered is on and the viewer is not read-only; the dataset's
// own record count never changes.
TEST_F(DatasetViewer, TheFilterNarrowsTheGridNotTheDataset) {
  TFrmViewDataset viewer(form_.get(), nullptr, false);
  ASSERT_TRUE(viewer.ShowDataset(QStringLiteral("frmEstaciones.memEstaciones")));
  auto* filtered = Find<QCheckBox>(&viewer, "chkFiltered");
  auto* text = Find<QLineEdit>(&viewer, "edFiltro");
  EXPECT_FALSE(text->isEnabled()) << "read-only";
  Find<QCheckBox>(&viewer, "chkReadOnly")->setChecked(false);
  ASSERT_TRUE(text->isEnabled());

  // With Filtered still off, the typed text is held back and all 3 rows stay in the grid.
  QTest::keyClicks(text, QStringLiteral("Duracion >= 20"));  // not applied while "Filtered" is off
  EXPECT_EQ(Shown(viewer).size(), 3);
  // Turning the filter on applies "Duracion >= 20": XEABC (20) and XEZZZ (30) pass, XHRED (10)
  // does not.
  filtered->click();
  EXPECT_EQ(Shown(viewer), (QStringList{QStringLiteral("XEABC"), QStringLiteral("XEZZZ")}));
  // An edit of the text applies at once.
  QGuiApplication::clipboard()->setText(QStringLiteral("Duracion >= 20 and Nombre like '%Z%'"));
  text->selectAll();
  QTest::keySequence(text, QKeySequence::Paste);
  EXPECT_EQ(Shown(viewer), QStringList{QStringLiteral("XEZZZ")});
  EXPECT_EQ(form_->memEstaciones()->RecordCount(), 3);
  EXPECT_TRUE(Recorder().messages.empty());

  // The single error below comes from switching the filter back on with this text. The viewer then
  // unchecks Filtered itself and shows all 3 rows again.
  text->setText(QStringLiteral("Falta = 1"));
  filtered->click();  // off
  filtered->click();  // on again with a filter the dataset cannot take
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_EQ(Recorder().messages[0].text, QStringLiteral("EDatabaseError: Campo 'Falta' no encontrado"));
  EXPECT_FALSE(filtered->isChecked());
  EXPECT_EQ(Shown(viewer).size(), 3);
}

// Read-only blocks setData. Once it is cleared, edits go to the dataset, and the Active box opens
// and closes it.
TEST_F(DatasetViewer, WithoutReadOnlyTheRowsAreEditedAndTheDatasetOpenedAndClosed) {
  TFrmViewDataset viewer(form_.get(), nullptr, false);
  ASSERT_TRUE(viewer.ShowDataset(QStringLiteral("frmEstaciones.memEstaciones")));
  QAbstractItemModel* grid = viewer.Grid();
  EXPECT_FALSE(grid->setData(grid->index(0, 0), QStringLiteral("XECAMBIO"))) << "read-only";
  Find<QCheckBox>(&viewer, "chkReadOnly")->setChecked(false);
  ASSERT_TRUE(grid->setData(grid->index(0, 0), QStringLiteral("XECAMBIO")));
  form_->memEstaciones()->First();
  EXPECT_EQ(form_->memEstaciones()->FieldByName(QStringLiteral("Nombre")).AsString(),
            QStringLiteral("XECAMBIO"));
  // Column 1 is Duracion, an integer, so "veinte" is refused and reported with the "No se guardó
  // el cambio:" prefix.
  EXPECT_FALSE(grid->setData(grid->index(0, 1), QStringLiteral("veinte")));
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_TRUE(Recorder().messages[0].text.startsWith(QStringLiteral("No se guardó el cambio:")));

  // The read-only choice made for memEstaciones carries over to the next dataset shown, which is
  // why chkActive is enabled here.
  ASSERT_TRUE(viewer.ShowDataset(QStringLiteral("frmEstaciones.qryEstaciones")));
  auto* active = Find<QCheckBox>(&viewer, "chkActive");
  ASSERT_TRUE(active->isEnabled());
  // Closing the dataset empties the grid; opening it again reruns the query and brings back its 3
  // rows.
  active->click();
  EXPECT_FALSE(form_->qryEstaciones()->Active());
  EXPECT_EQ(grid->rowCount(), 0);
  active->click();
  EXPECT_TRUE(form_->qryEstaciones()->Active());
  EXPECT_EQ(grid->rowCount(), 3);
}

// ShowModeless returns the viewer it shows; the new-window button creates a second one parented to
// the same form.
TEST_F(DatasetViewer, NuevaVentanaOpensAnotherViewerOfTheSameKind) {
  auto* viewer = TFrmViewDataset::ShowModeless(form_.get(), nullptr, nullptr);
  Find<QPushButton>(viewer, "btnNuevaVentana")->click();
  const auto viewers = form_->findChildren<TFrmViewDataset*>();
  ASSERT_EQ(viewers.size(), 2);
  // findChildren order is not relied on: the second viewer is whichever entry is not the first.
  QPointer<TFrmViewDataset> second = viewers[0] == viewer ? viewers[1] : viewers[0];
  EXPECT_TRUE(second->isVisible());
  EXPECT_FALSE(second->isModal());
  EXPECT_EQ(second->DatasetNames(), viewer->DatasetNames());
  QPointer<TFrmViewDataset> first = viewer;
  Find<QPushButton>(viewer, "btnCerrar")->click();
  second->close();
  // Both viewers are deleted on close, and that deletion is deferred. Flushing the posted deletes
  // is what makes both QPointers null.
  FlushDeletes();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
}
