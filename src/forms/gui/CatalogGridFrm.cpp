/*
 * Shows a catalogue's rows in a table view that shares the base catalogue's row model, and adds
 * printing, spreadsheet export and column commands to its menu. After the base catalogue sets its
 * actions, UpdateActions lets the item class adjust the view, shows the filter tick box when the
 * class has a filter, then builds the columns. BuildColumns fills two maps, column names to model
 * columns and model columns to their definitions, which ColumnIndex, FormShow and the export read.
 * The current row follows the view's current index, and a deletion remembers its row so the
 * selection stays near it after the rows are read again.
 */
#include "forms/gui/CatalogGridFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include "db/QueryRowsModel.h"
#include "db/SqlText.h"
#include "forms/FooterWebAddress.h"
#include "forms/GridExport.h"
#include "forms/gui/ActionButton.h"
#include "forms/gui/ColumnDelegate.h"
#include "forms/gui/ColumnsAutoWidth.h"
#include "forms/gui/GridCellHint.h"
#include "forms/gui/GridPrinter.h"
#include "support/ApplicationErrors.h"
#include "support/DebugLog.h"
#include "support/UserInteraction.h"
#include "ui_CatalogGridFrm.h"
#include "ui_CatalogGridFrmBotones.h"

namespace {
// Width in pixels of the key column, used both by BuildColumns and when ShowKeyColumn binds the
// key itself.
constexpr int kKeyColumnWidth = 30;

}  // namespace

TFrmCatalogGrid::TFrmCatalogGrid(QWidget* owner)
    : TFrmCatalog(owner),
      ui_(std::make_unique<Ui_FrmCatalogGrid>()),
      botones_(std::make_unique<Ui_FrmCatalogGridBotones>()),
      gridPrinter_(nullptr) {
  // The grid takes the place the catalogue's design keeps for its list, so the form keeps its size.
  auto* area = new QWidget(this);
  ui_->setupUi(area);
  SetCatalogView(area);
  SetupFormUi(*botones_, pnlBotones());
  // Stays hidden until UpdateActions finds a filter text; GetResultFilter ignores the box while it
  // is hidden, so its tick has no effect until then.
  botones_->chkFiltro->hide();
  QTableView* view = ui_->dbtvCatalog;
  view->setModel(dsCatalog());
  ApplyGridStyleSheet(view);
  // From here on the columns are scaled again on each resize of the viewport.
  KeepColumnsFitted(view);
  // Parented to the form, so it is deleted with it.
  gridPrinter_ = new TGridPrinter(view, this);
  gridPrinter_->setObjectName(QStringLiteral("GridPrinter"));

  botones_->actImprimir->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
  botones_->actExportToExcel->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  BindToAction(botones_->btnImprimirCatalogo, botones_->actImprimir);
  // These entries come after the actions the base catalogue already put in the menu.
  mnuCatalog()->addSeparator()->setObjectName(QStringLiteral("N3"));
  mnuCatalog()->addActions({botones_->actImprimir, botones_->actExportToExcel});
  mnuCatalog()->addSeparator()->setObjectName(QStringLiteral("N1"));
  QAction* ajustar = mnuCatalog()->addAction(QStringLiteral("Ajustar columnas"));
  ajustar->setObjectName(QStringLiteral("Ajustarcolumnas1"));
  QAction* restaurar = mnuCatalog()->addAction(QStringLiteral("Restaurar columnas"));
  restaurar->setObjectName(QStringLiteral("Restaurarcolumnas1"));

  connect(botones_->actImprimir, &QAction::triggered, this, &TFrmCatalogGrid::actImprimirExecute);
  connect(botones_->actExportToExcel, &QAction::triggered, this, &TFrmCatalogGrid::actExportToExcelExecute);
  connect(ajustar, &QAction::triggered, this, &TFrmCatalogGrid::Ajustarcolumnas1Click);
  connect(restaurar, &QAction::triggered, this, &TFrmCatalogGrid::Restaurarcolumnas1Click);
  // Ticking or unticking rebuilds the statement, which reads GetResultFilter; errors are reported
  // under this origin.
  connect(botones_->chkFiltro, &QCheckBox::toggled, this, [this] {
    RunReportingErrors(QStringLiteral("TFrmCatalogGrid.chkFiltroPropertiesChange"),
                       [this] { RefreshQuery(); });
  });
  // A header click makes that column the current one in the current row.
  connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmCatalogGrid::SetSearchColumn);
  connect(view, &QWidget::customContextMenuRequested, this,
          [this, view](const QPoint& at) { mnuCatalog()->popup(view->viewport()->mapToGlobal(at)); });
  // A double click edits only when there are rows and the edit action is both enabled and visible,
  // so a class that hides editing cannot reach it through the grid.
  SetCellDblClick(view, [this](QTableView*, const QModelIndex&) {
    if (!dsCatalog()->IsEmpty() && actEditItem()->isEnabled() && actEditItem()->isVisible())
      actEditItem()->trigger();
  });
}

TFrmCatalogGrid::~TFrmCatalogGrid() = default;

QFrame* TFrmCatalogGrid::cxgCatalog() const { return ui_->cxgCatalog; }
QTableView* TFrmCatalogGrid::dbtvCatalog() const { return ui_->dbtvCatalog; }
QPushButton* TFrmCatalogGrid::btnImprimirCatalogo() const { return botones_->btnImprimirCatalogo; }
QCheckBox* TFrmCatalogGrid::chkFiltro() const { return botones_->chkFiltro; }
QAction* TFrmCatalogGrid::actImprimir() const { return botones_->actImprimir; }
QAction* TFrmCatalogGrid::actExportToExcel() const { return botones_->actExportToExcel; }

// Looks up the names that BuildColumns and ShowKeyColumn stored; the match is exact, so
// "dbtvcatalognombre" does not find "dbtvCatalogNombre".
int TFrmCatalogGrid::ColumnIndex(const QString& name) const {
  const auto found = columnNames_.find(name);
  return found == columnNames_.end() ? -1 : found->second;
}

// Without an item class both texts are empty, which keeps the filter box hidden.
QString TFrmCatalogGrid::GetFilterText() const {
  return ItemClass() ? ItemClass()->GetFilterText() : QString();
}
QString TFrmCatalogGrid::GetFilterCaption() const {
  return ItemClass() ? ItemClass()->GetFilterCaption() : QString();
}

// A box that is ticked but hidden still gives no filter.
QString TFrmCatalogGrid::GetResultFilter() const {
  return !botones_->chkFiltro->isHidden() && botones_->chkFiltro->isChecked() ? GetFilterText() : QString();
}

void TFrmCatalogGrid::InitCatalog() {
  TFrmCatalog::InitCatalog();
  // The grid's one level: its caption names what the grid lists.
  ui_->dbtvCatalog->setAccessibleName(GetCatalogCaption());
}

// The order matters: the base hides actions first, the class adjusts the view before the columns
// are built over it, and the debug key column comes last so nothing moves it out of the first
// place.
void TFrmCatalogGrid::UpdateActions() {
  TFrmCatalog::UpdateActions();
  if (ItemClass()) ItemClass()->AdjustGridView(*ui_->dbtvCatalog);
  if (!GetFilterText().isEmpty()) {
    botones_->chkFiltro->setText(GetFilterCaption());
    botones_->chkFiltro->show();
    // A box that is already ticked reads the rows again so the filter applies at once.
    if (botones_->chkFiltro->isChecked()) RefreshQuery();
  }
  BuildColumns();
  if (ItemClass() && !ItemClass()->CanPrint()) botones_->actImprimir->setVisible(false);
  // The button follows the print action, which stays visible unless the class says it cannot
  // print.
  botones_->btnImprimirCatalogo->setVisible(botones_->actImprimir->isVisible());
  if (IsDebugMode()) ShowKeyColumn();
}

// Rebuilds both maps from the current result's fields; call it again after the fields change.
void TFrmCatalogGrid::BuildColumns() {
  QTableView* view = ui_->dbtvCatalog;
  QHeaderView* header = view->horizontalHeader();
  TQueryRowsModel* rows = dsCatalog();
  const TColumnDefinitionArray defs = GetColumns();
  const QString key = ResultColumnName(GetKeyField());
  columnNames_.clear();
  definitions_.clear();
  // Without a design, model field i takes definition i by position.
  if (designed_.empty()) {
    for (int field = 0; field < rows->FieldCount(); ++field) {
      const QString name = rows->FieldName(field);
      // A "*" statement can give more fields than definitions: those show under their own names.
      TColumnDefinition def =
          field < static_cast<int>(defs.size()) ? defs[field] : TColumnDefinition{name, name};
      const bool isKey = name.compare(key, Qt::CaseInsensitive) == 0;
      // Stored as "dbtvCatalog" plus the field name, the same form the designed names use.
      columnNames_[QStringLiteral("dbtvCatalog") + name] = field;
      rows->SetFieldCaption(name, def.Caption.trimmed());
      // Matched in any case: a field "Nombre_hint" is hidden like "NOMBRE_HINT".
      header->setSectionHidden(field, !def.Visible || name.toUpper().endsWith(QLatin1String("_HINT")));
      // The key gets 30 pixels; any other field gets its definition's width when positive, else
      // the header's default.
      header->resizeSection(field, isKey           ? kKeyColumnWidth
                                   : def.Width > 0 ? def.Width
                                                   : header->defaultSectionSize());
      const TColumnDelegate::TKind kind = TColumnDelegate::KindOf(def);
      // Text columns keep the view's default delegate; the others get one owned by the view.
      if (kind != TColumnDelegate::TKind::Text)
        view->setItemDelegateForColumn(field, new TColumnDelegate(kind, view));
      definitions_[field] = def;
    }
  } else {
    // Everything starts hidden so fields left out of the design stay out of sight.
    for (int field = 0; field < rows->FieldCount(); ++field) header->setSectionHidden(field, true);
    int visual = 0;
    for (const TDesignedColumn& column : designed_) {
      const int field = rows->FieldIndex(column.field);
      // A designed field missing from the result is skipped and gets no name in the map.
      if (field < 0) continue;
      columnNames_[column.name] = field;
      rows->SetFieldCaption(column.field, column.caption);
      header->setSectionHidden(field, false);
      header->resizeSection(field, column.width > 0 ? column.width : header->defaultSectionSize());
      // Columns take visual places in design order: designed fields at model columns 2 then 0 end
      // up shown at places 0 and 1.
      header->moveSection(header->visualIndex(field), visual++);
      // Matched by result column name in any case; when several definitions match, the last one
      // wins.
      for (const TColumnDefinition& def : defs)
        if (ResultColumnName(def.FieldExpr).compare(column.field, Qt::CaseInsensitive) == 0)
          definitions_[field] = def;
    }
  }
  // Runs after all sizes are set so the visible columns fill the viewport.
  FitColumnsToWidth(view);
}

void TFrmCatalogGrid::ShowKeyColumn() {
  // User sizing is allowed even when the key field is not in the result.
  SetColumnSizing(true);
  QHeaderView* header = ui_->dbtvCatalog->horizontalHeader();
  const QString key = ResultColumnName(GetKeyField());
  const int field = dsCatalog()->FieldIndex(key);
  if (field < 0) return;
  const bool bound = std::any_of(columnNames_.begin(), columnNames_.end(),
                                 [field](const auto& entry) { return entry.second == field; });
  // With definitions the key is already bound and keeps its caption; it is only renamed
  // "ID(Debug)" when the design left it out.
  if (!bound) {
    columnNames_[QStringLiteral("dbtvCatalog") + key] = field;
    dsCatalog()->SetFieldCaption(key, QStringLiteral("ID(Debug)"));
    header->resizeSection(field, kKeyColumnWidth);
  }
  header->setSectionHidden(field, false);
  // Always shown and moved to the first visual place, whichever path bound it.
  header->moveSection(header->visualIndex(field), 0);
  FitColumnsToWidth(ui_->dbtvCatalog);
}

void TFrmCatalogGrid::SetColumnSizing(bool allowed) {
  ui_->dbtvCatalog->horizontalHeader()->setSectionResizeMode(allowed ? QHeaderView::Interactive
                                                                     : QHeaderView::Fixed);
}

void TFrmCatalogGrid::SetSearchColumn(int section) {
  // Typing in the grid searches the current column.
  QTableView* view = ui_->dbtvCatalog;
  // Row 0 when there is no current index; with no rows nothing changes.
  const int row = std::max(view->currentIndex().row(), 0);
  if (dsCatalog()->IsEmpty()) return;
  view->setCurrentIndex(dsCatalog()->index(row, section));
}

int TFrmCatalogGrid::CurrentRow() const {
  if (dsCatalog()->IsEmpty()) return -1;
  const QModelIndex current = ui_->dbtvCatalog->currentIndex();
  // With rows but no current index, row 0 counts as current, so the actions work on the first row.
  return current.isValid() ? current.row() : 0;
}

// An out-of-range row is ignored; otherwise the current column is kept if it is visible, else the
// first visible column in visual order, else column 0, and the row is scrolled into view.
void TFrmCatalogGrid::SetCurrentRow(int row) {
  QTableView* view = ui_->dbtvCatalog;
  if (row < 0 || row >= dsCatalog()->RecordCount()) return;
  QHeaderView* header = view->horizontalHeader();
  int column = view->currentIndex().isValid() ? view->currentIndex().column() : -1;
  if (column < 0 || header->isSectionHidden(column)) {
    for (int visual = 0; visual < header->count() && column < 0; ++visual)
      if (!header->isSectionHidden(header->logicalIndex(visual))) column = header->logicalIndex(visual);
    if (column < 0) column = 0;
  }
  const QModelIndex index = dsCatalog()->index(row, column);
  view->setCurrentIndex(index);
  view->scrollTo(index);
}

// Taken before the delete because reading the rows again after it resets the view.
void TFrmCatalogGrid::BeforeDeleteItem() { deletedRow_ = CurrentRow(); }

void TFrmCatalogGrid::AfterDeleteItem() {
  TFrmCatalog::AfterDeleteItem();
  // Clamped to the new last row: deleting row 4 of rows 0 to 4 leaves 4 rows, so min(4, 3) makes
  // row 3 current.
  if (!dsCatalog()->IsEmpty()) SetCurrentRow(std::min(deletedRow_, dsCatalog()->RecordCount() - 1));
}

void TFrmCatalogGrid::FormShow() {
  TFrmCatalog::FormShow();
  // The map is ordered by model column, so the first sorted column in that order becomes the
  // current column.
  for (const auto& [field, def] : definitions_)
    if (def.SortOrder != TColumnSortOrder::None) {
      SetSearchColumn(field);
      break;
    }
  // SetCurrentRow keeps the column just chosen when it is visible.
  if (!dsCatalog()->IsEmpty()) SetCurrentRow(0);
  ui_->dbtvCatalog->setFocus();
}

bool TFrmCatalogGrid::FormKeyUp(QKeyEvent* event) {
  const bool handled = TFrmCatalog::FormKeyUp(event);
  // F5 on the grid: users may size the columns only in debug mode from then on.
  if (event->key() == Qt::Key_F5 && ui_->dbtvCatalog->hasFocus()) SetColumnSizing(IsDebugMode());
  return handled;
}

bool TFrmCatalogGrid::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseMove && watched == ui_->dbtvCatalog->viewport())
    ShowGridCellHint(ui_->dbtvCatalog, static_cast<QMouseEvent*>(event)->position().toPoint());
  return TFrmCatalog::eventFilter(watched, event);
}

void TFrmCatalogGrid::ResetGridLayouts(QWidget* component) {
  TFrmCatalog::ResetGridLayouts(component);
  // "Restaurar columnas" ends here, so choosing it closes the catalogue.
  close();
}

void TFrmCatalogGrid::Ajustarcolumnas1Click() {
  // Content widths become the proportions that the fitting then scales to the viewport.
  ui_->dbtvCatalog->resizeColumnsToContents();
  FitColumnsToWidth(ui_->dbtvCatalog);
}

void TFrmCatalogGrid::Restaurarcolumnas1Click() { ResetGridLayouts(this); }

void TFrmCatalogGrid::PreparePrint() {
  // Cleared first so printing again does not keep footers from the last run.
  gridPrinter_->ClearFooters();
  if (ItemClass()) ItemClass()->SetPrintTitle(*gridPrinter_);
  gridPrinter_->SetReportTitle(QStringLiteral("Catálogo de ") + GetPlural());
  gridPrinter_->SetFooter(TGridPrinter::kFooterLeft, FooterWebAddress());
  gridPrinter_->SetFooter(
      TGridPrinter::kFooterCenter,
      QStringLiteral("Impreso el ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  gridPrinter_->SetFooter(TGridPrinter::kFooterRight, QStringLiteral("Página [Page # of Pages #]"));
}

void TFrmCatalogGrid::actImprimirExecute() {
  RunReportingErrors(QStringLiteral("TFrmCatalogGrid.actImprimirExecute"), [this] {
    PreparePrint();
    gridPrinter_->Preview(this);
  });
}

void TFrmCatalogGrid::actExportToExcelExecute() {
  RunReportingErrors(QStringLiteral("TFrmCatalogGrid.actExportToExcelExecute"), [this] {
    const QString chosen =
        Interaction().SelectSaveFile(QStringLiteral("Exporta reporte a Excel"),
                                     QStringLiteral("Archivos de Excel (*.xlsx)"), QString(), QString());
    // A cancelled or blank choice ends quietly, with no message.
    if (chosen.trimmed().isEmpty()) return;
    const QString fileName = WithXlsxExtension(chosen);
    std::vector<TExportColumn> columns;
    const QHeaderView* header = ui_->dbtvCatalog->horizontalHeader();
    // Only visible columns go out, in the order they are shown; a column without a definition,
    // such as a designed one with no match, goes as ftUnknown.
    for (int visual = 0; visual < header->count(); ++visual) {
      const int section = header->logicalIndex(visual);
      if (header->isSectionHidden(section)) continue;
      const auto def = definitions_.find(section);
      columns.push_back({section, dsCatalog()->FieldCaption(section),
                         def == definitions_.end() ? TFieldType::ftUnknown : def->second.DataType});
    }
    const QString error = ExportToXlsx(*dsCatalog(), columns, fileName, GetCatalogCaption());
    // A non-empty text means the export failed: it is logged and shown, and no success message
    // follows.
    if (!error.isEmpty()) {
      WriteLog(QStringLiteral("TFrmCatalogGrid.actExportToExcelExecute -> ") + error);
      Interaction().ShowMessage(
          TMessageKind::Error,
          QStringLiteral("No se pudo generar el reporte %1:\r\n%2").arg(fileName, error));
      return;
    }
    Interaction().ShowMessage(
        TMessageKind::Information,
        QStringLiteral("El reporte fue generado en el archivo:\r\n") + QDir::toNativeSeparators(fileName));
  });
}
