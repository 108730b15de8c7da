/*
 * Runs the report window. The constructor builds the form, the grid and every action connection,
 * then restores the grid's stored layout, which hideEvent saves again. "Mostrar" brackets its work
 * with BeginWork and EndWork. Between them, TReportLoader fills a row store on another thread
 * while a nested event loop keeps the window alive. Only a load that ended by itself hands its
 * rows to memReporte and records what was loaded. The loading_ flag, shared by the actions, the
 * station combo and closeEvent, blocks a second run while one is going and defers a close until
 * EndWork. lastBatch_ alone decides whether "Certificado" is enabled.
 */
#include "log/gui/FrmClarigos.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "db/MemTable.h"
#include "db/MemTableModel.h"
#include "db/Query.h"
#include "forms/gui/ActionButton.h"
#include "forms/gui/DeveloperConsole.h"
#include "forms/gui/GridLayouts.h"
#include "log/CamposReporte.h"
#include "log/ReportColumns.h"
#include "log/ReportLoad.h"
#include "log/ReportLoader.h"
#include "log/gui/ReportGridModel.h"
#include "log/gui/RowsSourceLabel.h"
#include "log/gui/StationCombo.h"
#include "support/ApplicationErrors.h"
#include "support/DebugLog.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"
#include "ui_FrmClarigos.h"

namespace {
// A press counts when both x and y are at most 10, which makes the hot area 11 by 11 pixels.
constexpr int kDeveloperCorner = 10;  // pixels from the bottom panel's top-left corner
}  // namespace

// memReporte_ has this window as its QObject parent. The loader is held by unique_ptr, so its
// destructor, which waits for the load threads, runs when the window is destroyed.
TfrmClarigos::TfrmClarigos(QWidget* owner, TMVKZQuery* estaciones, int segundos, TClarigosCallbacks callbacks)
    : QWidget(owner),
      ui_(std::make_unique<Ui_frmClarigos>()),
      callbacks_(std::move(callbacks)),
      qryEstaciones_(estaciones),
      memReporte_(new TMemTable(this)),
      loader_(std::make_unique<TReportLoader>()) {
  ui_->setupUi(this);
  memReporte_->setObjectName(QStringLiteral("memReporte"));
  PrepararTablaReporte(*memReporte_);

  const struct {
    QAction* action;
    QStyle::StandardPixmap icon;
  } icons[] = {{ui_->actEstaciones, QStyle::SP_FileDialogDetailedView},
               {ui_->actSelectAll, QStyle::SP_DialogApplyButton},
               {ui_->actSelectNone, QStyle::SP_DialogCancelButton}};
  for (const auto& entry : icons) entry.action->setIcon(style()->standardIcon(entry.icon));
  ui_->btnEstaciones->setDefaultAction(ui_->actEstaciones);
  ui_->btnSelectAll->setDefaultAction(ui_->actSelectAll);
  ui_->btnSelectNone->setDefaultAction(ui_->actSelectNone);
  BindToAction(ui_->btnAvanzado, ui_->actMostrar);
  BindToAction(ui_->btnGenera, ui_->actGenerarArchivos);
  BindToAction(ui_->btnCertificate, ui_->actCertificate);
  BindToAction(ui_->btnSalir, ui_->actSalir);
  const QDate today = QDate::currentDate();
  ui_->Fecha1->setDate(today);
  ui_->Fecha2->setDate(today);
  ui_->pnlBotones->installEventFilter(this);
  SetUpGrid();
  // This runs after SetUpGrid, so the stored layout is applied over the widths and resize modes
  // set there.
  RestoreGridLayout(*ui_->cxgReportes, GridFormClass(), GridStorageName(ui_->cxgReportes, this));

  ui_->edSegundos->setValue(segundos);
  // The button shows only when a station editor is given. The action handler still checks the
  // callback before calling it.
  ui_->btnEstaciones->setVisible(bool(callbacks_.OnEstaciones));

  connect(ui_->actMostrar, &QAction::triggered, this, &TfrmClarigos::actMostrarExecute);
  connect(ui_->actSalir, &QAction::triggered, this, &QWidget::close);
  connect(ui_->actSelectAll, &QAction::triggered, this, [this] { MarcarTodos(true); });
  connect(ui_->actSelectNone, &QAction::triggered, this, [this] { MarcarTodos(false); });
  connect(ui_->actEstaciones, &QAction::triggered, this, [this] {
    if (!callbacks_.OnEstaciones) return;
    callbacks_.OnEstaciones();
    RefrescarEstaciones();
  });
  connect(ui_->actGenerarArchivos, &QAction::triggered, this, &TfrmClarigos::actGenerarArchivosExecute);
  connect(ui_->actCertificate, &QAction::triggered, this, &TfrmClarigos::actCertificateExecute);
  connect(ui_->actReproducirAudio, &QAction::triggered, this, [this] {
    if (onReproducirAudio_) onReproducirAudio_();
  });
  // Picking Desde always resets Hasta to the same day. Choosing a Hasta before Desde pulls Desde
  // down. For example, Desde 10 and Hasta set to 5 makes Desde 5, whose copy back to Hasta changes
  // nothing, so no further signal follows.
  connect(ui_->Fecha1, &QDateEdit::dateChanged, this, [this](QDate date) { ui_->Fecha2->setDate(date); });
  connect(ui_->Fecha2, &QDateEdit::dateChanged, this, [this](QDate date) {
    if (date < ui_->Fecha1->date()) ui_->Fecha1->setDate(date);
  });
  connect(ui_->cbEstaciones, &QComboBox::currentIndexChanged, this, &TfrmClarigos::StationChanged);
  // While a load runs actMostrar is disabled, so Enter then triggers nothing.
  connect(ui_->edClave, &QLineEdit::returnPressed, ui_->actMostrar, &QAction::trigger);

  // This fills the combo and, through StationChanged, the recordings folder label.
  RefrescarEstaciones();
  UpdateRowCount();
}

TfrmClarigos::~TfrmClarigos() = default;

void TfrmClarigos::SetUpGrid() {
  memModel_ = new TMemTableModel(memReporte_, this);
  // Only the tick box column can be changed through the model.
  memModel_->SetEditableFields({QStringLiteral("Seleccionado")});
  gridModel_ = new TReportGridModel(memModel_, this);
  QTableView* grid = ui_->cxgReportes;
  grid->setModel(gridModel_);
  grid->setSortingEnabled(false);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(20);
  grid->setWordWrap(false);
  grid->setIconSize(QSize(16, 16));
  QHeaderView* header = grid->horizontalHeader();
  header->setSectionsMovable(false);
  header->setHighlightSections(false);
  QFont headerFont = header->font();
  headerFont.setBold(true);
  header->setFont(headerFont);
  const auto& columns = ReportColumns();
  for (int c = 0; c < int(columns.size()); ++c) {
    if (columns[size_t(c)].width > 0) grid->setColumnWidth(c, columns[size_t(c)].width);
    // The text columns share what is left of the width; the narrow ones keep their size.
    header->setSectionResizeMode(
        c, columns[size_t(c)].field == u"Descripcion" || columns[size_t(c)].field == u"Titulo"
               ? QHeaderView::Stretch
               : QHeaderView::Interactive);
  }
  grid->setContextMenuPolicy(Qt::ActionsContextMenu);
  grid->addAction(ui_->actReproducirAudio);
  // A click anywhere focuses the clicked row's tick box.
  connect(grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
    // Column 0 holds the tick box. The current index moves there on the clicked row, and NoUpdate
    // leaves the selection as it is.
    if (index.column() != 0)
      ui_->cxgReportes->selectionModel()->setCurrentIndex(gridModel_->index(index.row(), 0),
                                                          QItemSelectionModel::NoUpdate);
  });
  // The counter follows every reset, insertion and removal of grid rows.
  connect(gridModel_, &QAbstractItemModel::modelReset, this, &TfrmClarigos::UpdateRowCount);
  connect(gridModel_, &QAbstractItemModel::rowsInserted, this, &TfrmClarigos::UpdateRowCount);
  connect(gridModel_, &QAbstractItemModel::rowsRemoved, this, &TfrmClarigos::UpdateRowCount);
}

QAction* TfrmClarigos::actReproducirAudio() const { return ui_->actReproducirAudio; }
QAction* TfrmClarigos::actCertificate() const { return ui_->actCertificate; }
QAction* TfrmClarigos::actGenerarArchivos() const { return ui_->actGenerarArchivos; }
int TfrmClarigos::EstacionID() const {
  const QVariant id = ui_->cbEstaciones->currentData();
  // Zero when nothing is selected or the item carries no data.
  return id.isValid() ? id.toInt() : 0;
}

QString TfrmClarigos::Siglas() const {
  return ui_->cbEstaciones->currentIndex() < 0 ? QString() : ui_->cbEstaciones->currentText();
}

int TfrmClarigos::Segundos() const { return ui_->edSegundos->value(); }

int TfrmClarigos::FilaActual() const {
  const QModelIndex current = ui_->cxgReportes->currentIndex();
  return current.isValid() ? current.row() : -1;
}

TReportFilter TfrmClarigos::Filtro() const {
  TReportFilter filter;
  // Only whole days are kept. SentenciaReporte widens Hasta to the following midnight.
  filter.desde = TDateTime::FromQDateTime(ui_->Fecha1->date().startOfDay());
  filter.hasta = TDateTime::FromQDateTime(ui_->Fecha2->date().startOfDay());
  filter.clave = ui_->edClave->text();
  filter.comerciales = ui_->chkComerciales->isChecked();
  filter.otrosAudios = ui_->chkOtrosAudios->isChecked();
  filter.locuciones = ui_->chkLocuciones->isChecked();
  return filter;
}

void TfrmClarigos::AssignHandler(QAction* action, std::function<void()>& slot,
                                 std::function<void()> handler) {
  slot = std::move(handler);
  // The action is enabled exactly when a handler is set, and an empty function disables it.
  action->setEnabled(bool(slot));
}

void TfrmClarigos::SetOnReproducirAudio(std::function<void()> handler) {
  AssignHandler(ui_->actReproducirAudio, onReproducirAudio_, std::move(handler));
}

// The current ID is noted before clearing so the same station can be chosen again. The blocker
// stops clear and addItem from calling StationChanged on each step, so it runs once at the end. If
// the query fails, the combo keeps the stations added before the failure, and the selection falls
// back to the first item, or to none when the combo is empty.
void TfrmClarigos::RefrescarEstaciones() {
  const int selected = EstacionID();
  const QSignalBlocker blocker(ui_->cbEstaciones);
  ui_->cbEstaciones->clear();
  if (qryEstaciones_) {
    try {
      if (qryEstaciones_->Active()) qryEstaciones_->Close();
      qryEstaciones_->Open();
      const int id = qryEstaciones_->FieldIndex(QStringLiteral("ID"));
      const int name = qryEstaciones_->FieldIndex(QStringLiteral("Nombre"));
      for (qryEstaciones_->First(); !qryEstaciones_->Eof(); qryEstaciones_->Next())
        ui_->cbEstaciones->addItem(qryEstaciones_->Value(name).toString(), qryEstaciones_->Value(id).toInt());
    } catch (...) {
      ReportException(QStringLiteral("TfrmClarigos.RefrescarEstaciones"), std::current_exception());
    }
  }
  const int index = ui_->cbEstaciones->findData(selected);
  ui_->cbEstaciones->setCurrentIndex(index >= 0 ? index : (ui_->cbEstaciones->count() > 0 ? 0 : -1));
  StationChanged();
}

void TfrmClarigos::ForgetLastBatch() {
  lastBatch_.reset();
  ui_->actCertificate->setEnabled(false);
}

void TfrmClarigos::StationChanged() {
  // A refresh that keeps the batch's station keeps the certificate too.
  if (lastBatch_ && lastBatchStationId_ != EstacionID()) ForgetLastBatch();
  // The label never keeps the previous station's folder, also when reading this one's fails.
  ui_->edRutaOyentor->clear();
  ui_->edRutaOyentor->setToolTip(QString());
  if (ui_->cbEstaciones->currentIndex() < 0) return;
  RunReportingErrors(QStringLiteral("TfrmClarigos.StationChanged"), [this] {
    ui_->edRutaOyentor->setText(callbacks_.RutaOyentor(EstacionID()));
    ui_->edRutaOyentor->setToolTip(ui_->edRutaOyentor->text());
  });
}

// Only rows with a valid Fecha are counted, not RecordCount. Without a Fecha field the count is 0.
void TfrmClarigos::UpdateRowCount() {
  int count = 0;
  if (const TField* fecha = memReporte_->FindField(QStringLiteral("Fecha"))) {
    for (int row = 0; row < memReporte_->RecordCount(); ++row)
      if (memReporte_->RowValue(row, fecha->Index()).isValid()) ++count;
  }
  ui_->lblRowCount->setText(QString::number(count));
}

bool TfrmClarigos::BeginWork() {
  if (loading_) return false;
  loading_ = true;
  focusBeforeWork_ = QApplication::focusWidget();
  // Every entry point to another run or to a station change is disabled until EndWork.
  for (QAction* action : {ui_->actMostrar, ui_->actGenerarArchivos, ui_->actEstaciones, ui_->actCertificate})
    action->setEnabled(false);
  ui_->cbEstaciones->setEnabled(false);
  return true;
}

void TfrmClarigos::EndWork() {
  loading_ = false;
  for (QAction* action : {ui_->actMostrar, ui_->actGenerarArchivos, ui_->actEstaciones})
    action->setEnabled(true);
  // "Certificado" is not simply re-enabled. It follows lastBatch_, which the run may have dropped.
  ui_->actCertificate->setEnabled(bool(lastBatch_));
  ui_->cbEstaciones->setEnabled(true);
  // Disabling the button that started the work moved the focus on (into the margin box, all of it
  // selected); it goes back where it was.
  if (focusBeforeWork_ && focusBeforeWork_->isEnabled() && isAncestorOf(focusBeforeWork_))
    focusBeforeWork_->setFocus(Qt::OtherFocusReason);
  focusBeforeWork_ = nullptr;
  // loading_ is already false here, so this close passes closeEvent and really closes the window.
  if (closePending_) {
    closePending_ = false;
    close();
  }
}

void TfrmClarigos::actMostrarExecute() {
  if (!BeginWork()) return;
  const TReportFilter filter = Filtro();
  const int stationId = EstacionID();
  const QString station = Siglas();
  // When the kinds check fails, nothing loads, but the labels are still refreshed and EndWork
  // still runs.
  if (TReportLoad::RevisarTipos(filter)) {
    RunReportingErrors(QStringLiteral("TfrmClarigos.actMostrarExecute"), [&] {
      // An exception from the load is reported by RunReportingErrors. It skips the lines below, so
      // the previous rows, their origin and the last batch stay as they were.
      const std::optional<bool> loaded = LoadOnThread(filter, stationId, station);
      if (!loaded) return;
      ForgetLastBatch();
      // A failed load that left the grid empty leaves nothing to name under it.
      rowsLoaded_ = *loaded || !memReporte_->IsEmpty();
      rowsStationId_ = stationId;
      rowsStation_ = station;
      rowsFilter_ = filter;
    });
  }
  ShowRowsOrigin();
  UpdateRowCount();
  FitColumnWidths();
  EndWork();
}

std::optional<bool> TfrmClarigos::LoadOnThread(const TReportFilter& filter, int stationId,
                                               const QString& station) {
  bool ended = false;
  {
    // The progress window and the event loop live only in this block. They are gone before the
    // kept messages are shown below.
    const QString title = station.isEmpty() ? QStringLiteral("Cargando el reporte ...")
                                            : QStringLiteral("Cargando el reporte de %1 ...").arg(station);
    const TProgressLevel progress(0, title, 3, QStringLiteral("Por favor espere ..."), true);
    QEventLoop loop;
    ProgressOnCancel([&] { loop.quit(); });
    loader_->Start(callbacks_, filter, TReportStation{stationId, station}, [&] {
      ended = true;
      loop.quit();
    });
    // The nested loop keeps handling the window's events until the load ends or "Cancelar" quits
    // it. That is why BeginWork disabled the actions and closeEvent defers.
    loop.exec();
    ProgressOnCancel({});
    // Given up: from here on the load shows nothing and its end reaches nobody; the grid keeps its rows.
    if (!ended) loader_->Abandon();
  }
  if (!ended) return std::nullopt;
  ShowKeptMessages(loader_->Messages());
  // Result raises before TakeFrom, so a load that ended in an error leaves memReporte unchanged.
  const bool answer = loader_->Result();  // raises what ended the load
  memReporte_->TakeFrom(loader_->Rows());
  return answer;
}

void TfrmClarigos::ShowRowsOrigin() {
  // When nothing was loaded, the label is emptied.
  if (!rowsLoaded_) return ui_->lblRowsOrigin->SetSource(QString(), QString());
  const QString desde = FormatDateTime(QStringLiteral("dd/mm/yyyy"), rowsFilter_.desde);
  const QString hasta = FormatDateTime(QStringLiteral("dd/mm/yyyy"), rowsFilter_.hasta);
  // Equal dates give "del D"; different dates give "del D1 al D2".
  ui_->lblRowsOrigin->SetSource(rowsStation_, desde == hasta
                                                  ? QStringLiteral("del %1").arg(desde)
                                                  : QStringLiteral("del %1 al %2").arg(desde, hasta));
}

bool TfrmClarigos::ConfirmStationOfTheRows() {
  // The user is asked only when the loaded rows exist and belong to a station other than the one
  // now selected.
  if (!rowsLoaded_ || rowsStationId_ == EstacionID() || memReporte_->IsEmpty()) return true;
  return Interaction().Confirm(
      QStringLiteral("Las filas se cargaron para la estación %1. ¿Generar los clarigos con las "
                     "grabaciones y el nombre de %2?")
          .arg(rowsStation_, Siglas()));
}

// The designed widths suit the original small font: a fixed-width text column grows to show its
// values whole (keys cut to "SPOT00..." cannot be told apart), never narrower than designed or than
// the user made it.
void TfrmClarigos::FitColumnWidths() {
  const auto& columns = ReportColumns();
  for (int c = 0; c < int(columns.size()); ++c) {
    const TReportColumn& column = columns[size_t(c)];
    if (column.width <= 0 || column.view == TColumnView::Check || column.view == TColumnView::Image ||
        ui_->cxgReportes->horizontalHeader()->sectionResizeMode(c) == QHeaderView::Stretch)
      continue;
    // For example, with a designed width of 60 and a user width of 90, contents needing 120 give
    // 120, while contents needing 50 give 90. Tick, image and stretching columns are left alone.
    const int floor = std::max(column.width, ui_->cxgReportes->columnWidth(c));
    ui_->cxgReportes->resizeColumnToContents(c);
    if (ui_->cxgReportes->columnWidth(c) < floor) ui_->cxgReportes->setColumnWidth(c, floor);
  }
}

void TfrmClarigos::MarcarTodos(bool value) {
  TWaitCursor busy;
  // The cursor walk below can move the grid, so the scroll position and the focused cell are saved
  // here and restored afterwards.
  const int top = ui_->cxgReportes->verticalScrollBar()->value();
  const QModelIndex focused = ui_->cxgReportes->currentIndex();
  const TField* field = memReporte_->FindField(QStringLiteral("Seleccionado"));
  if (field && memReporte_->Active()) {
    const TControlsDisabled disabled(*memReporte_);
    try {
      // Each row is edited and posted on its own. An error midway is reported and leaves the rows
      // already changed as they are.
      for (memReporte_->First(); !memReporte_->Eof(); memReporte_->Next()) {
        memReporte_->Edit();
        memReporte_->Fields(field->Index()).SetInteger(value ? 1 : 0);
        memReporte_->Post();
      }
      memReporte_->First();
    } catch (...) {
      ReportException(QStringLiteral("TfrmClarigos.MarcarTodos"), std::current_exception());
    }
  }
  // The focused cell comes back only while its row still exists.
  if (focused.isValid() && focused.row() < gridModel_->rowCount())
    ui_->cxgReportes->selectionModel()->setCurrentIndex(
        gridModel_->index(focused.row(), focused.column()),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ui_->cxgReportes->verticalScrollBar()->setValue(top);
}

QString TfrmClarigos::GridFormClass() const { return QString::fromLatin1(metaObject()->className()); }

// Hidden when the report window or the main window around it closes: the grid's layout is kept then.
void TfrmClarigos::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // After a reset from the developer console, nothing is saved, so the reset holds for the next
  // start.
  if (layoutReset_) return;
  // The match column belongs to one batch, not to the layout the next start restores.
  std::vector<TMatchCell> matches = gridModel_->TakeMatchCells();
  SaveGridLayout(*ui_->cxgReportes, GridFormClass(), GridStorageName(ui_->cxgReportes, this));
  if (!matches.empty()) ShowMatchCells(std::move(matches));
}

void TfrmClarigos::OpenDeveloperConsoleHere() {
  if (OpenDeveloperConsole(this) != kConsoleResetLayouts) return;
  // The reset happens only when the console asks for it.
  ResetGridLayout(GridFormClass(), GridStorageName(ui_->cxgReportes, this));
  layoutReset_ = true;
}

void TfrmClarigos::closeEvent(QCloseEvent* event) {
  // The close waits for the run to finish. EndWork calls close() again through closePending_.
  if (loading_) {
    // The load or the batch keeps processing events; the window closes when it ends.
    closePending_ = true;
    event->ignore();
    return;
  }
  event->accept();
  // OnCerrar runs only when the close is accepted.
  if (callbacks_.OnCerrar) callbacks_.OnCerrar();
}

bool TfrmClarigos::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->pnlBotones && event->type() == QEvent::MouseButtonPress) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    // The press is not consumed and still reaches the panel.
    if (at.x() <= kDeveloperCorner && at.y() <= kDeveloperCorner && onDeveloperAccess_) onDeveloperAccess_();
  }
  return QWidget::eventFilter(watched, event);
}

TfrmClarigos* CrearClarigos(QWidget* owner, TMVKZQuery* estaciones, int segundos,
                            TClarigosCallbacks callbacks) {
  auto* frm = new TfrmClarigos(owner, estaciones, segundos, std::move(callbacks));
  // In a main window the report becomes the central widget. Any other owner gets a margin-less
  // vertical layout when it has none, and the report is added to it. A null owner leaves the
  // report as a top-level window.
  if (auto* main = qobject_cast<QMainWindow*>(owner)) {
    main->setCentralWidget(frm);
  } else if (owner) {
    if (!owner->layout()) {
      auto* fill = new QVBoxLayout(owner);
      fill->setContentsMargins(0, 0, 0, 0);
    }
    owner->layout()->addWidget(frm);
  }
  frm->show();
  return frm;
}
