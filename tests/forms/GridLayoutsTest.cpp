/*
 * Tests how grid column layouts are kept in user settings under the form's settings key plus an
 * entry name built from the chain of named containers. They cover saving when a shown form closes,
 * restoring when it is shown, clearing from the developer console, and handling layouts whose
 * column count differs from the model's. The fixture clears the entry before each test, so no
 * stored layout leaks between tests.
 */
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>

#include "FormsFixture.h"
#include "FrmPrueba.h"
#include "forms/gui/GridLayouts.h"
#include "support/SettingsKeys.h"

namespace {
const QString kForm = QStringLiteral("TFrmPrueba");
// The entry joins the names of the named ancestors and the grid with underscores.
const QString kEntry = QStringLiteral("pnlMain_pnlGrid_dbtvPrueba");
}  // namespace

class GridLayouts : public TFormsTest {
 protected:
  void SetUp() override {
    TFormsTest::SetUp();
    // Each test starts with no stored layout for the test dialog.
    ResetGridLayout(kForm, kEntry);
  }
};

TEST_F(GridLayouts, StorageNamesFollowTheNamedContainers) {
  TFrmPrueba form;
  EXPECT_EQ(form.GetGridStorageName(form.dbtvPrueba()), kEntry);

  // A bare widget tree, used to check the naming rule without a form.
  QWidget plain;
  auto* direct = new QTableView(&plain);
  direct->setObjectName(QStringLiteral("dbtvCatalog"));
  EXPECT_EQ(GridStorageName(direct, &plain), QStringLiteral("dbtvCatalog"));
  auto* pnlX = new QFrame(&plain);
  pnlX->setObjectName(QStringLiteral("pnlX"));
  auto* unnamed = new QWidget(pnlX);
  auto* inner = new QTableView(unnamed);
  inner->setObjectName(QStringLiteral("dbtvCatalog"));
  // The unnamed wrapper adds nothing to the name, while the named frame pnlX does, giving
  // pnlX_dbtvCatalog.
  EXPECT_EQ(GridStorageName(inner, &plain), QStringLiteral("pnlX_dbtvCatalog"));
}

TEST_F(GridLayouts, SavedOnCloseRestoredOnShowResetFromTheConsole) {
  int designed = 0;
  {
    TFrmPrueba form;
    // This is the width before any layout is stored, used as the baseline.
    designed = form.dbtvPrueba()->columnWidth(1);
    form.show();
    QHeaderView* header = form.dbtvPrueba()->horizontalHeader();
    header->setSectionsMovable(true);
    // Column 1 is widened by 123 and logical column 2 is moved to the first visual place.
    // Accepting then closes the form and stores both changes.
    header->resizeSection(1, designed + 123);
    header->moveSection(2, 0);
    form.btnAceptar()->click();
  }
  // The full settings key is the form's key, a slash, and the entry.
  const QString key = GetFormSettingsKey(kForm) + u'/' + kEntry;
  EXPECT_EQ(key, QStringLiteral("MOVAK/CLARIGOS/CONFVISUAL/TFrmPrueba/pnlMain_pnlGrid_dbtvPrueba"));
  EXPECT_TRUE(OpenUserSettings()->contains(key));
  {
    TFrmPrueba form;
    EXPECT_EQ(form.dbtvPrueba()->columnWidth(1), designed) << "restored when shown, not before";
    form.show();
    EXPECT_EQ(form.dbtvPrueba()->columnWidth(1), designed + 123);
    EXPECT_EQ(form.dbtvPrueba()->horizontalHeader()->visualIndex(2), 0);

    // The console's reset button: the entry goes at once, the grid keeps its look for now, and closing
    // no longer stores anything.
    SetDebugMode(true);
    consoleResult = kConsoleResetLayouts;
    // With debug mode on and the console answering "reset", opening the tools shows the console
    // for this form and deletes the stored entry at once.
    form.OpenDeveloperTools();
    EXPECT_EQ(opened, std::vector<QWidget*>{&form});
    EXPECT_TRUE(form.LayoutsReset());
    EXPECT_FALSE(OpenUserSettings()->contains(key));
    EXPECT_EQ(form.dbtvPrueba()->columnWidth(1), designed + 123);
    // Changes made after the reset are not stored when the form closes.
    form.dbtvPrueba()->setColumnWidth(1, designed + 7);
    form.btnCancelar()->click();
    EXPECT_FALSE(OpenUserSettings()->contains(key));
  }
  // With nothing stored, a fresh form shows the designed width and the original column order.
  TFrmPrueba form;
  form.show();
  EXPECT_EQ(form.dbtvPrueba()->columnWidth(1), designed);
  EXPECT_EQ(form.dbtvPrueba()->horizontalHeader()->visualIndex(2), 2);
}

// Any other console answer leaves the layouts alone, and closing with Cancel still stores them.
TEST_F(GridLayouts, ConsoleClosedOtherwiseKeepsTheLayouts) {
  SetDebugMode(true);
  consoleResult = kModalCancel;
  TFrmPrueba form;
  form.show();
  form.OpenDeveloperTools();
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(form.LayoutsReset());
  form.btnCancelar()->click();
  EXPECT_TRUE(GridLayoutStored(kForm, kEntry));
}

// A form that was rejected without ever being shown has no layout to store.
TEST_F(GridLayouts, FormThatNeverShowedStoresNothing) {
  {
    TFrmPrueba form;
    form.reject();
  }
  EXPECT_FALSE(GridLayoutStored(kForm, kEntry));
}

// Plain views over standard item models check the save and restore functions without any form.
TEST_F(GridLayouts, LayoutWithMoreColumnsThanTheModelIsLeftAside) {
  const QString form = QStringLiteral("TFrmVersiones");
  const QString entry = QStringLiteral("dbtvVersiones");
  QStandardItemModel four(1, 4), three(1, 3);
  QTableView wide, narrow;
  wide.setModel(&four);
  narrow.setModel(&three);
  const int designed = narrow.columnWidth(0);

  wide.setColumnWidth(0, designed + 50);
  SaveGridLayout(wide, form, entry);
  // A saved layout with four columns is refused on a three-column view. The view keeps its column
  // count and its designed width.
  EXPECT_FALSE(RestoreGridLayout(narrow, form, entry));
  EXPECT_EQ(narrow.horizontalHeader()->count(), 3);
  EXPECT_EQ(narrow.columnWidth(0), designed);

  // A layout of fewer columns applies to the ones it names; the others keep their designed width.
  narrow.setColumnWidth(2, designed + 20);
  SaveGridLayout(narrow, form, entry);
  wide.setColumnWidth(3, designed + 9);
  // A three-column layout restores onto four columns and applies the width of column 2.
  EXPECT_TRUE(RestoreGridLayout(wide, form, entry));
  EXPECT_EQ(wide.horizontalHeader()->count(), 4);
  EXPECT_EQ(wide.columnWidth(2), designed + 20);
  // After the reset, the entry is gone and restoring reports false.
  ResetGridLayout(form, entry);
  EXPECT_FALSE(GridLayoutStored(form, entry));
  EXPECT_FALSE(RestoreGridLayout(wide, form, entry));
}
