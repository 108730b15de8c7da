#include "log/gui/FrmClarigos.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <exception>

#include "db/MemTable.h"
#include "db/MemTableModel.h"
#include "db/Query.h"
#include "forms/gui/DeveloperConsole.h"
#include "forms/gui/GridLayouts.h"
#include "log/CamposReporte.h"
#include "log/CargaEnHilo.h"
#include "log/CargaReporte.h"
#include "log/ColumnasReporte.h"
#include "log/gui/GridReporteModel.h"
#include "log/gui/RowsSourceLabel.h"
#include "log/gui/StationCombo.h"
#include "support/ApplicationErrors.h"
#include "support/DebugLog.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"

namespace {
constexpr int kDeveloperCorner = 10;  // pixels from the bottom panel's top-left corner
constexpr int kEstacionesMinWidth = 170;
constexpr int kClaveMinWidth = 120;

// A path shown whole when it fits, else shortened in its middle (its start and its last folders stay);
// the whole path is in the tooltip. text() is always the whole path.
class TRutaLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
  }
};

QLabel* Header(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// The grid: typing searches the key column when the focused column shows no text (tick box, image).
class TGridReportes : public QTableView {
 public:
  using QTableView::QTableView;
  void keyboardSearch(const QString& search) override {
    const QModelIndex current = currentIndex();
    const auto& columns = ColumnasReporte();
    if (current.isValid() && columns[size_t(current.column())].view != TVistaColumna::Text) {
      for (int c = 0; c < int(columns.size()); ++c)
        if (columns[size_t(c)].field == u"Clave")
          selectionModel()->setCurrentIndex(model()->index(current.row(), c), QItemSelectionModel::NoUpdate);
    }
    QTableView::keyboardSearch(search);
  }
};
}  // namespace

TfrmClarigos::TfrmClarigos(QWidget* owner, TMVKZQuery* estaciones, int segundos, TClarigosCallbacks callbacks)
    : QWidget(owner),
      callbacks_(std::move(callbacks)),
      qryEstaciones_(estaciones),
      memReporte_(new TMemTable(this)) {
  setObjectName(QStringLiteral("frmClarigos"));
  setWindowTitle(QStringLiteral("Clarigos de transmisión"));
  setMinimumWidth(720);
  memReporte_->setObjectName(QStringLiteral("memReporte"));
  PrepararTablaReporte(*memReporte_);

  actMostrar_ = new QAction(QStringLiteral("&Mostrar"), this);
  actMostrar_->setObjectName(QStringLiteral("actMostrar"));
  actEstaciones_ = new QAction(QStringLiteral("Estaciones"), this);
  actEstaciones_->setObjectName(QStringLiteral("actEstaciones"));
  actEstaciones_->setToolTip(QStringLiteral("Manejo de estaciones"));
  actEstaciones_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  actSalir_ = new QAction(QStringLiteral("&Salir"), this);
  actSalir_->setObjectName(QStringLiteral("actSalir"));
  actGenerarArchivos_ = new QAction(QStringLiteral("&Generar archivos"), this);
  actGenerarArchivos_->setObjectName(QStringLiteral("actGenerarArchivos"));
  actCertificado_ = new QAction(QStringLiteral("Certificado"), this);
  actCertificado_->setObjectName(QStringLiteral("actCertificado"));
  actCertificado_->setToolTip(
      QStringLiteral("Certificado de transmisión (PDF) de los clarigos del último lote generado"));
  actCertificado_->setEnabled(false);
  actReproducirAudio_ = new QAction(QStringLiteral("Reproducir audio"), this);
  actReproducirAudio_->setObjectName(QStringLiteral("actReproducirAudio"));
  actReproducirAudio_->setEnabled(false);
  actSeleccionarTodos_ = new QAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), this);
  actSeleccionarTodos_->setObjectName(QStringLiteral("actSeleccionarTodos"));
  actSeleccionarTodos_->setToolTip(QStringLiteral("Seleccionar todos"));
  actNoSeleccionar_ = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
  actNoSeleccionar_->setObjectName(QStringLiteral("actNoSeleccionar"));
  actNoSeleccionar_->setToolTip(QStringLiteral("No seleccionar ninguno"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(CrearPanelSuperior());
  CrearGrid();
  layout->addWidget(cxgReportes_, 1);
  RestoreGridLayout(*cxgReportes_, GridFormClass(), GridStorageName(cxgReportes_, this));
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(6, 2, 6, 2);
  lblFilas_ = new TRowsSourceLabel(this);
  lblFilas_->setObjectName(QStringLiteral("lblFilas"));
  footer->addWidget(lblFilas_, 1);
  lblCuenta_ = new QLabel(this);
  lblCuenta_->setObjectName(QStringLiteral("lblCuenta"));
  footer->addWidget(lblCuenta_);
  layout->addLayout(footer);
  layout->addWidget(CrearPanelBotones());

  edSegundos_->setValue(segundos);
  btnEstaciones_->setVisible(bool(callbacks_.OnEstaciones));

  connect(actMostrar_, &QAction::triggered, this, &TfrmClarigos::actMostrarExecute);
  connect(actSalir_, &QAction::triggered, this, &QWidget::close);
  connect(actSeleccionarTodos_, &QAction::triggered, this, [this] { MarcarTodos(true); });
  connect(actNoSeleccionar_, &QAction::triggered, this, [this] { MarcarTodos(false); });
  connect(actEstaciones_, &QAction::triggered, this, [this] {
    if (!callbacks_.OnEstaciones) return;
    callbacks_.OnEstaciones();
    RefrescarEstaciones();
  });
  connect(actGenerarArchivos_, &QAction::triggered, this, &TfrmClarigos::actGenerarArchivosExecute);
  connect(actCertificado_, &QAction::triggered, this, &TfrmClarigos::actCertificadoExecute);
  connect(actReproducirAudio_, &QAction::triggered, this, [this] {
    if (onReproducirAudio_) onReproducirAudio_();
  });
  connect(Fecha1_, &QDateEdit::dateChanged, this, [this](QDate date) { Fecha2_->setDate(date); });
  connect(Fecha2_, &QDateEdit::dateChanged, this, [this](QDate date) {
    if (date < Fecha1_->date()) Fecha1_->setDate(date);
  });
  connect(cbEstaciones_, &QComboBox::currentIndexChanged, this, &TfrmClarigos::EstacionCambiada);
  connect(edClave_, &QLineEdit::returnPressed, actMostrar_, &QAction::trigger);

  RefrescarEstaciones();
  ActualizarPie();
}

TfrmClarigos::~TfrmClarigos() = default;

QWidget* TfrmClarigos::CrearPanelSuperior() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlSuperior"));
  panel->setFixedHeight(89);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setVerticalSpacing(3);

  grid->addWidget(Header(QStringLiteral("Estación:"), panel), 0, 0, 1, 2);
  cbEstaciones_ = new TStationCombo(panel);
  cbEstaciones_->setObjectName(QStringLiteral("cbEstaciones"));
  cbEstaciones_->setMinimumWidth(kEstacionesMinWidth);
  grid->addWidget(cbEstaciones_, 1, 0);
  btnEstaciones_ = new QToolButton(panel);
  btnEstaciones_->setObjectName(QStringLiteral("btnEstaciones"));
  btnEstaciones_->setDefaultAction(actEstaciones_);
  grid->addWidget(btnEstaciones_, 1, 1);

  grid->addWidget(Header(QStringLiteral("Filtros:"), panel), 0, 2, 1, 4);
  auto addLabelled = [&](const QString& caption, QWidget* editor, int column) {
    grid->addWidget(new QLabel(caption, panel), 1, column, Qt::AlignRight);
    grid->addWidget(editor, 1, column + 1);
  };
  const QDate today = QDate::currentDate();
  Fecha1_ = new QDateEdit(today, panel);
  Fecha1_->setObjectName(QStringLiteral("Fecha1"));
  Fecha2_ = new QDateEdit(today, panel);
  Fecha2_->setObjectName(QStringLiteral("Fecha2"));
  for (QDateEdit* edit : {Fecha1_, Fecha2_}) {
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  }
  addLabelled(QStringLiteral("Desde:"), Fecha1_, 2);
  addLabelled(QStringLiteral("Hasta:"), Fecha2_, 4);

  // The kinds and the key share the third row, so that everything fits the window's minimum width.
  auto* kinds = new QHBoxLayout;
  chkComerciales_ = new QCheckBox(QStringLiteral("Comerciales"), panel);
  chkComerciales_->setObjectName(QStringLiteral("chkComerciales"));
  chkComerciales_->setChecked(true);
  chkOtrosAudios_ = new QCheckBox(QStringLiteral("Canciones y otros audios"), panel);
  chkOtrosAudios_->setObjectName(QStringLiteral("chkOtrosAudios"));
  chkLocuciones_ = new QCheckBox(QStringLiteral("Locuciones"), panel);
  chkLocuciones_->setObjectName(QStringLiteral("chkLocuciones"));
  kinds->addWidget(chkComerciales_);
  kinds->addWidget(chkOtrosAudios_);
  kinds->addWidget(chkLocuciones_);
  kinds->addStretch();
  edClave_ = new QLineEdit(panel);
  edClave_->setObjectName(QStringLiteral("edClave"));
  edClave_->setMinimumWidth(kClaveMinWidth);
  kinds->addWidget(new QLabel(QStringLiteral("Clave:"), panel));
  kinds->addWidget(edClave_);
  grid->addLayout(kinds, 2, 0, 1, 6);

  auto* btnAvanzado = new QPushButton(panel);
  btnAvanzado->setObjectName(QStringLiteral("btnAvanzado"));
  btnAvanzado->setText(actMostrar_->text());
  btnAvanzado->setMinimumHeight(40);
  connect(btnAvanzado, &QPushButton::clicked, actMostrar_, &QAction::trigger);
  connect(actMostrar_, &QAction::enabledChanged, btnAvanzado, &QWidget::setEnabled);
  grid->addWidget(btnAvanzado, 0, 6, 3, 1);

  auto* selectAll = new QToolButton(panel);
  selectAll->setObjectName(QStringLiteral("btnSeleccionarTodos"));
  selectAll->setDefaultAction(actSeleccionarTodos_);
  auto* selectNone = new QToolButton(panel);
  selectNone->setObjectName(QStringLiteral("btnNoSeleccionar"));
  selectNone->setDefaultAction(actNoSeleccionar_);
  grid->addWidget(selectAll, 1, 7);
  grid->addWidget(selectNone, 2, 7);
  grid->setColumnStretch(0, 1);  // a wider window gives the station's name the room
  return panel;
}

void TfrmClarigos::CrearGrid() {
  memModel_ = new TMemTableModel(memReporte_, this);
  memModel_->SetEditableFields({QStringLiteral("Seleccionado")});
  gridModel_ = new TGridReporteModel(memModel_, this);
  cxgReportes_ = new TGridReportes(this);
  cxgReportes_->setObjectName(QStringLiteral("cxgReportes"));
  cxgReportes_->setModel(gridModel_);
  cxgReportes_->setSortingEnabled(false);
  cxgReportes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxgReportes_->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxgReportes_->setSelectionMode(QAbstractItemView::SingleSelection);
  cxgReportes_->verticalHeader()->hide();
  cxgReportes_->verticalHeader()->setDefaultSectionSize(20);
  cxgReportes_->setWordWrap(false);
  cxgReportes_->setIconSize(QSize(16, 16));
  QHeaderView* header = cxgReportes_->horizontalHeader();
  header->setSectionsMovable(false);
  header->setHighlightSections(false);
  QFont headerFont(QStringLiteral("Tahoma"));
  headerFont.setBold(true);
  header->setFont(headerFont);
  const auto& columns = ColumnasReporte();
  for (int c = 0; c < int(columns.size()); ++c) {
    if (columns[size_t(c)].width > 0) cxgReportes_->setColumnWidth(c, columns[size_t(c)].width);
    // The text columns share what is left of the width; the narrow ones keep their size.
    header->setSectionResizeMode(
        c, columns[size_t(c)].field == u"Descripcion" || columns[size_t(c)].field == u"Titulo"
               ? QHeaderView::Stretch
               : QHeaderView::Interactive);
  }
  cxgReportes_->setContextMenuPolicy(Qt::ActionsContextMenu);
  cxgReportes_->addAction(actReproducirAudio_);
  // A click anywhere focuses the clicked row's tick box.
  connect(cxgReportes_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() != 0)
      cxgReportes_->selectionModel()->setCurrentIndex(gridModel_->index(index.row(), 0),
                                                      QItemSelectionModel::NoUpdate);
  });
  connect(gridModel_, &QAbstractItemModel::modelReset, this, &TfrmClarigos::ActualizarPie);
  connect(gridModel_, &QAbstractItemModel::rowsInserted, this, &TfrmClarigos::ActualizarPie);
  connect(gridModel_, &QAbstractItemModel::rowsRemoved, this, &TfrmClarigos::ActualizarPie);
}

QWidget* TfrmClarigos::CrearPanelBotones() {
  pnlBotones_ = new QWidget(this);
  pnlBotones_->setObjectName(QStringLiteral("pnlBotones"));
  pnlBotones_->setFixedHeight(54);
  pnlBotones_->installEventFilter(this);
  auto* grid = new QGridLayout(pnlBotones_);
  grid->setContentsMargins(12, 4, 12, 4);
  grid->setVerticalSpacing(2);
  auto* btnGenera = new QPushButton(pnlBotones_);
  btnGenera->setObjectName(QStringLiteral("btnGenera"));
  btnGenera->setText(actGenerarArchivos_->text());
  btnGenera->setEnabled(actGenerarArchivos_->isEnabled());
  btnGenera->setMinimumHeight(36);
  connect(btnGenera, &QPushButton::clicked, actGenerarArchivos_, &QAction::trigger);
  connect(actGenerarArchivos_, &QAction::enabledChanged, btnGenera, &QWidget::setEnabled);
  auto* btnCertificado = new QPushButton(pnlBotones_);
  btnCertificado->setObjectName(QStringLiteral("btnCertificado"));
  btnCertificado->setText(actCertificado_->text());
  btnCertificado->setToolTip(actCertificado_->toolTip());
  btnCertificado->setEnabled(actCertificado_->isEnabled());
  btnCertificado->setMinimumHeight(36);
  connect(btnCertificado, &QPushButton::clicked, actCertificado_, &QAction::trigger);
  connect(actCertificado_, &QAction::enabledChanged, btnCertificado, &QWidget::setEnabled);
  auto* batchButtons = new QHBoxLayout;
  batchButtons->addWidget(btnGenera);
  batchButtons->addWidget(btnCertificado);
  grid->addLayout(batchButtons, 0, 0, 2, 1);
  grid->setColumnMinimumWidth(1, 8);
  grid->addWidget(Header(QStringLiteral("Tiempo :"), pnlBotones_), 0, 2);
  auto* margin = new QHBoxLayout;
  edSegundos_ = new QSpinBox(pnlBotones_);
  edSegundos_->setObjectName(QStringLiteral("edSegundos"));
  edSegundos_->setRange(-86400, 86400);
  edSegundos_->setToolTip(QStringLiteral("Tiempo a incluir antes y despues de cada clarigo"));
  margin->addWidget(edSegundos_);
  margin->addWidget(new QLabel(QStringLiteral("Segundos"), pnlBotones_));
  grid->addLayout(margin, 1, 2);
  grid->setColumnMinimumWidth(3, 8);
  // The recordings folder sits under its header, so that it has the row's width.
  grid->addWidget(Header(QStringLiteral("Ruta archivos Oyentor:"), pnlBotones_), 0, 4);
  edRutaOyentor_ = new TRutaLabel(pnlBotones_);
  edRutaOyentor_->setObjectName(QStringLiteral("edRutaOyentor"));
  grid->addWidget(edRutaOyentor_, 1, 4);
  grid->setColumnStretch(4, 1);
  auto* btnSalir = new QPushButton(pnlBotones_);
  btnSalir->setObjectName(QStringLiteral("btnSalir"));
  btnSalir->setText(actSalir_->text());
  btnSalir->setMinimumHeight(36);
  connect(btnSalir, &QPushButton::clicked, actSalir_, &QAction::trigger);
  grid->addWidget(btnSalir, 0, 5, 2, 1);
  return pnlBotones_;
}

int TfrmClarigos::EstacionID() const {
  const QVariant id = cbEstaciones_->currentData();
  return id.isValid() ? id.toInt() : 0;
}

QString TfrmClarigos::Siglas() const {
  return cbEstaciones_->currentIndex() < 0 ? QString() : cbEstaciones_->currentText();
}

int TfrmClarigos::Segundos() const { return edSegundos_->value(); }

int TfrmClarigos::FilaActual() const {
  const QModelIndex current = cxgReportes_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

TFiltroReporte TfrmClarigos::Filtro() const {
  TFiltroReporte filtro;
  filtro.desde = TDateTime::FromQDateTime(Fecha1_->date().startOfDay());
  filtro.hasta = TDateTime::FromQDateTime(Fecha2_->date().startOfDay());
  filtro.clave = edClave_->text();
  filtro.comerciales = chkComerciales_->isChecked();
  filtro.otrosAudios = chkOtrosAudios_->isChecked();
  filtro.locuciones = chkLocuciones_->isChecked();
  return filtro;
}

void TfrmClarigos::AsignarManejador(QAction* action, std::function<void()>& slot,
                                    std::function<void()> handler) {
  slot = std::move(handler);
  action->setEnabled(bool(slot));
}

void TfrmClarigos::SetOnReproducirAudio(std::function<void()> handler) {
  AsignarManejador(actReproducirAudio_, onReproducirAudio_, std::move(handler));
}

void TfrmClarigos::RefrescarEstaciones() {
  const int selected = EstacionID();
  const QSignalBlocker blocker(cbEstaciones_);
  cbEstaciones_->clear();
  if (qryEstaciones_) {
    try {
      if (qryEstaciones_->Active()) qryEstaciones_->Close();
      qryEstaciones_->Open();
      const int id = qryEstaciones_->FieldIndex(QStringLiteral("ID"));
      const int name = qryEstaciones_->FieldIndex(QStringLiteral("Nombre"));
      for (qryEstaciones_->First(); !qryEstaciones_->Eof(); qryEstaciones_->Next())
        cbEstaciones_->addItem(qryEstaciones_->Value(name).toString(), qryEstaciones_->Value(id).toInt());
    } catch (...) {
      ReportException(QStringLiteral("TfrmClarigos.RefrescarEstaciones"), std::current_exception());
    }
  }
  const int index = cbEstaciones_->findData(selected);
  cbEstaciones_->setCurrentIndex(index >= 0 ? index : (cbEstaciones_->count() > 0 ? 0 : -1));
  EstacionCambiada();
}

void TfrmClarigos::ForgetLastBatch() {
  lastBatch_.reset();
  actCertificado_->setEnabled(false);
}

void TfrmClarigos::EstacionCambiada() {
  if (lastBatch_ && lastBatchStationId_ != EstacionID()) ForgetLastBatch();
  // The label never keeps the previous station's folder, also when reading this one's fails.
  edRutaOyentor_->clear();
  edRutaOyentor_->setToolTip(QString());
  if (cbEstaciones_->currentIndex() < 0) return;
  RunReportingErrors(QStringLiteral("TfrmClarigos.EstacionCambiada"), [this] {
    edRutaOyentor_->setText(callbacks_.RutaOyentor(EstacionID()));
    edRutaOyentor_->setToolTip(edRutaOyentor_->text());
  });
}

void TfrmClarigos::ActualizarPie() {
  int count = 0;
  if (const TField* fecha = memReporte_->FindField(QStringLiteral("Fecha"))) {
    for (int row = 0; row < memReporte_->RecordCount(); ++row)
      if (memReporte_->RowValue(row, fecha->Index()).isValid()) ++count;
  }
  lblCuenta_->setText(QString::number(count));
}

bool TfrmClarigos::EmpezarTrabajo() {
  if (loading_) return false;
  loading_ = true;
  focusBeforeWork_ = QApplication::focusWidget();
  for (QAction* action : {actMostrar_, actGenerarArchivos_, actEstaciones_, actCertificado_})
    action->setEnabled(false);
  cbEstaciones_->setEnabled(false);
  return true;
}

void TfrmClarigos::TerminarTrabajo() {
  loading_ = false;
  for (QAction* action : {actMostrar_, actGenerarArchivos_, actEstaciones_}) action->setEnabled(true);
  actCertificado_->setEnabled(bool(lastBatch_));
  cbEstaciones_->setEnabled(true);
  // Disabling the button that started the work moved the focus on (into the margin box, all of it
  // selected); it goes back where it was.
  if (focusBeforeWork_ && focusBeforeWork_->isEnabled() && isAncestorOf(focusBeforeWork_))
    focusBeforeWork_->setFocus(Qt::OtherFocusReason);
  focusBeforeWork_ = nullptr;
  if (closePending_) {
    closePending_ = false;
    close();
  }
}

void TfrmClarigos::actMostrarExecute() {
  if (!EmpezarTrabajo()) return;
  const TFiltroReporte filtro = Filtro();
  const int estacionID = EstacionID();
  const QString estacion = Siglas();
  if (TCargaReporte::RevisarTipos(filtro)) {
    RunReportingErrors(QStringLiteral("TfrmClarigos.actMostrarExecute"), [&] {
      if (!CargarEnHilo(filtro, estacionID, estacion)) return;
      ForgetLastBatch();
      filasCargadas_ = true;
      filasEstacionID_ = estacionID;
      filasEstacion_ = estacion;
      filasFiltro_ = filtro;
    });
  }
  MostrarOrigenDeLasFilas();
  ActualizarPie();
  AjustarAnchos();
  TerminarTrabajo();
}

bool TfrmClarigos::CargarEnHilo(const TFiltroReporte& filtro, int estacionID, const QString& estacion) {
  std::erase_if(cargasAbandonadas_, [](const auto& carga) { return carga->Terminada(); });
  auto carga = std::make_unique<TCargaEnHilo>(callbacks_, filtro, TEstacionReporte{estacionID, estacion});
  bool ended = false;
  {
    const QString title = estacion.isEmpty() ? QStringLiteral("Cargando el reporte ...")
                                             : QStringLiteral("Cargando el reporte de %1 ...").arg(estacion);
    const TProgressLevel progress(0, title, 3, QStringLiteral("Por favor espere ..."), true);
    QEventLoop loop;
    ProgressOnCancel([&] { loop.quit(); });
    carga->Start([&] {
      ended = true;
      loop.quit();
    });
    loop.exec();
    ProgressOnCancel({});
    // Given up: from here on the load shows nothing and its end reaches nobody.
    if (!ended) carga->Abandon();
  }
  if (!ended) {
    cargasAbandonadas_.push_back(std::move(carga));  // the grid keeps what it had
    return false;
  }
  carga->Resultado();  // raises what ended the load
  memReporte_->TakeFrom(carga->Tabla());
  return true;
}

void TfrmClarigos::MostrarOrigenDeLasFilas() {
  if (!filasCargadas_) return lblFilas_->SetSource(QString(), QString());
  const QString desde = FormatDateTime(QStringLiteral("dd/mm/yyyy"), filasFiltro_.desde);
  const QString hasta = FormatDateTime(QStringLiteral("dd/mm/yyyy"), filasFiltro_.hasta);
  lblFilas_->SetSource(filasEstacion_, desde == hasta ? QStringLiteral("del %1").arg(desde)
                                                      : QStringLiteral("del %1 al %2").arg(desde, hasta));
}

bool TfrmClarigos::ConfirmarEstacionDeLasFilas() {
  if (!filasCargadas_ || filasEstacionID_ == EstacionID() || memReporte_->IsEmpty()) return true;
  return Interaction().Confirm(
      QStringLiteral("Las filas se cargaron para la estación %1. ¿Generar los clarigos con las "
                     "grabaciones y el nombre de %2?")
          .arg(filasEstacion_, Siglas()));
}

// The designed widths suit the original small font: a fixed-width text column grows to show its
// values whole (keys cut to "SPOT00..." cannot be told apart), never narrower than designed or than
// the user made it.
void TfrmClarigos::AjustarAnchos() {
  const auto& columns = ColumnasReporte();
  for (int c = 0; c < int(columns.size()); ++c) {
    const TColumnaReporte& column = columns[size_t(c)];
    if (column.width <= 0 || column.view == TVistaColumna::Check || column.view == TVistaColumna::Image ||
        cxgReportes_->horizontalHeader()->sectionResizeMode(c) == QHeaderView::Stretch)
      continue;
    const int floor = std::max(column.width, cxgReportes_->columnWidth(c));
    cxgReportes_->resizeColumnToContents(c);
    if (cxgReportes_->columnWidth(c) < floor) cxgReportes_->setColumnWidth(c, floor);
  }
}

void TfrmClarigos::MarcarTodos(bool value) {
  TWaitCursor busy;
  const int top = cxgReportes_->verticalScrollBar()->value();
  const QModelIndex focused = cxgReportes_->currentIndex();
  const TField* field = memReporte_->FindField(QStringLiteral("Seleccionado"));
  if (field && memReporte_->Active()) {
    const TControlesDeshabilitados disabled(*memReporte_);
    try {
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
  if (focused.isValid() && focused.row() < gridModel_->rowCount())
    cxgReportes_->selectionModel()->setCurrentIndex(
        gridModel_->index(focused.row(), focused.column()),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  cxgReportes_->verticalScrollBar()->setValue(top);
}

QString TfrmClarigos::GridFormClass() const { return QString::fromLatin1(metaObject()->className()); }

// Hidden when the report window or the main window around it closes: the grid's layout is kept then.
void TfrmClarigos::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!layoutReset_) SaveGridLayout(*cxgReportes_, GridFormClass(), GridStorageName(cxgReportes_, this));
}

void TfrmClarigos::AbrirConsolaDesarrollador() {
  if (OpenDeveloperConsole(this) != kConsoleResetLayouts) return;
  ResetGridLayout(GridFormClass(), GridStorageName(cxgReportes_, this));
  layoutReset_ = true;
}

void TfrmClarigos::closeEvent(QCloseEvent* event) {
  if (loading_) {
    // The load or the batch keeps processing events; the window closes when it ends.
    closePending_ = true;
    event->ignore();
    return;
  }
  event->accept();
  if (callbacks_.OnCerrar) callbacks_.OnCerrar();
}

bool TfrmClarigos::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnlBotones_ && event->type() == QEvent::MouseButtonPress) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (at.x() <= kDeveloperCorner && at.y() <= kDeveloperCorner && onAccesoDesarrollador_)
      onAccesoDesarrollador_();
  }
  return QWidget::eventFilter(watched, event);
}

TfrmClarigos* CrearClarigos(QWidget* owner, TMVKZQuery* estaciones, int segundos,
                            TClarigosCallbacks callbacks) {
  auto* frm = new TfrmClarigos(owner, estaciones, segundos, std::move(callbacks));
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
