#pragma once
// The report window: station, dates, kinds and key; "Mostrar" fills the report table memReporte from
// the station's log source; the grid shows it with a tick box per row. Everything it needs from the
// configuration store arrives through the callbacks of CrearClarigos.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "log/ClarigosCallbacks.h"
#include "log/FiltroReporte.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class TRowsSourceLabel;
class QLineEdit;
class QSpinBox;
class QTableView;
class QToolButton;
class TCargaEnHilo;
class TMemTable;
class TMemTableModel;
class TGridReporteModel;
class TMVKZQuery;
struct TClipBatchResult;

class TfrmClarigos : public QWidget {
  Q_OBJECT
 public:
  TfrmClarigos(QWidget* owner, TMVKZQuery* estaciones, int segundos, TClarigosCallbacks callbacks);
  ~TfrmClarigos() override;

  // What the batch generation and the player need from the window.
  TMemTable& Reporte() const { return *memReporte_; }
  int EstacionID() const;
  QString Siglas() const;  // the selected station's name
  int Segundos() const;
  const TClarigosCallbacks& Callbacks() const { return callbacks_; }
  int FilaActual() const;  // focused grid row, -1 when none
  TFiltroReporte Filtro() const;
  // True while a load or a clip batch runs (both keep processing events).
  bool Cargando() const { return loading_; }

  QAction* actGenerarArchivos() const { return actGenerarArchivos_; }
  // "Certificado": the certificate of broadcast of the last batch's clips; enabled once a batch made
  // clips and wrote their manifest, until other rows are shown or another station is chosen.
  QAction* actCertificado() const { return actCertificado_; }
  // The action whose behaviour lives elsewhere: it stays disabled until its handler is set.
  QAction* actReproducirAudio() const { return actReproducirAudio_; }
  void SetOnReproducirAudio(std::function<void()> handler);
  // Called by the hidden click in the bottom panel's top-left corner; by default the developer console
  // for this window, through the gate.
  void SetOnAccesoDesarrollador(std::function<void()> handler) {
    onAccesoDesarrollador_ = std::move(handler);
  }

  void MarcarTodos(bool value);
  void actMostrarExecute();
  // "Generar archivos": the batch over the ticked rows (FrmClarigosGenerar.cpp).
  void actGenerarArchivosExecute();
  // "Reproducir audio": the focused row's recording in the clip player (FrmClarigosReproducir.cpp); the
  // program sets it as the pop-up's handler.
  void Reproduciraudio1Click();
  // "Certificado": asks where to save the last batch's certificate and writes it (FrmClarigosGenerar.cpp).
  void actCertificadoExecute();
  // Re-reads the station list, keeping the selected station when it is still there.
  void RefrescarEstaciones();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CrearPanelSuperior();
  QWidget* CrearPanelBotones();
  void CrearGrid();
  void EstacionCambiada();
  // "Certificado" no longer belongs to what the window shows.
  void ForgetLastBatch();
  void ActualizarPie();
  void AjustarAnchos();
  // The grid's stored layout is kept under this window's class (TfrmClarigos).
  QString GridFormClass() const;
  void AsignarManejador(QAction* action, std::function<void()>& slot, std::function<void()> handler);
  // A load or a clip batch processes events while it runs: until it ends the window takes no second
  // run, no station change, and a close waits for the end. EmpezarTrabajo is false when one already runs.
  // The control that had the focus gets it back at the end.
  bool EmpezarTrabajo();
  void TerminarTrabajo();
  // The rows stay when another station is chosen; generating them under another station's recordings
  // and name needs the user's word. False when the user says no.
  bool ConfirmarEstacionDeLasFilas();
  void MostrarOrigenDeLasFilas();
  // Loads the report on a thread of its own under the progress window, whose "Cancelar" gives the load
  // up at once; memReporte takes the rows only when the load ended by itself. True then.
  bool CargarEnHilo(const TFiltroReporte& filtro, int estacionID, const QString& estacion);
  // The developer console; when it asks for it, the grid's stored layout is reset and no longer saved.
  void AbrirConsolaDesarrollador();

  TClarigosCallbacks callbacks_;
  TMVKZQuery* qryEstaciones_;
  TMemTable* memReporte_;
  TMemTableModel* memModel_ = nullptr;
  TGridReporteModel* gridModel_ = nullptr;

  QComboBox* cbEstaciones_ = nullptr;
  QToolButton* btnEstaciones_ = nullptr;
  QDateEdit* Fecha1_ = nullptr;
  QDateEdit* Fecha2_ = nullptr;
  QLineEdit* edClave_ = nullptr;
  QCheckBox* chkComerciales_ = nullptr;
  QCheckBox* chkOtrosAudios_ = nullptr;
  QCheckBox* chkLocuciones_ = nullptr;
  QTableView* cxgReportes_ = nullptr;
  QLabel* lblCuenta_ = nullptr;
  TRowsSourceLabel* lblFilas_ = nullptr;  // which station and dates the rows were loaded for
  QWidget* pnlBotones_ = nullptr;
  QSpinBox* edSegundos_ = nullptr;
  QLabel* edRutaOyentor_ = nullptr;

  QAction* actMostrar_ = nullptr;
  QAction* actEstaciones_ = nullptr;
  QAction* actSalir_ = nullptr;
  QAction* actGenerarArchivos_ = nullptr;
  QAction* actCertificado_ = nullptr;
  QAction* actReproducirAudio_ = nullptr;
  QAction* actSeleccionarTodos_ = nullptr;
  QAction* actNoSeleccionar_ = nullptr;

  std::function<void()> onReproducirAudio_;
  std::function<void()> onAccesoDesarrollador_ = [this] { AbrirConsolaDesarrollador(); };
  bool layoutReset_ = false;
  bool loading_ = false;
  bool closePending_ = false;
  QPointer<QWidget> focusBeforeWork_;
  // Loads given up with "Cancelar" whose threads may still be finishing a connection attempt.
  std::vector<std::unique_ptr<TCargaEnHilo>> cargasAbandonadas_;

  // What the last "Mostrar" loaded.
  bool filasCargadas_ = false;
  int filasEstacionID_ = 0;
  QString filasEstacion_;
  TFiltroReporte filasFiltro_;

  // The last batch of the rows on screen, when it wrote its manifest: for the certificate.
  std::shared_ptr<const TClipBatchResult> lastBatch_;
  int lastBatchStationId_ = 0;
};

// Creates the report window inside owner (filling its client area, no border), selects the first
// station of the list and shows it.
TfrmClarigos* CrearClarigos(QWidget* owner, TMVKZQuery* estaciones, int segundos,
                            TClarigosCallbacks callbacks);
