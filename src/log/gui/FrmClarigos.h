#pragma once
// The report window: station, dates, kinds and key; "Mostrar" fills the report table memReporte from
// the station's log source; the grid shows it with a tick box per row. Everything it needs from the
// configuration store arrives through the callbacks of CrearClarigos.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "log/ClarigosCallbacks.h"
#include "log/ReportFilter.h"

class QAction;
class TMemTable;
class TMemTableModel;
class TReportGridModel;
class TMVKZQuery;
class TReportLoader;
struct TClipBatchResult;
struct TMatchCell;
class Ui_frmClarigos;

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
  TReportFilter Filtro() const;
  // True while a load or a clip batch runs (both keep processing events).
  bool Cargando() const { return loading_; }

  QAction* actGenerarArchivos() const;
  // "Certificado": the certificate of broadcast of the last batch's clips; enabled once a batch made
  // clips and wrote their manifest, until other rows are shown or another station is chosen.
  QAction* actCertificate() const;
  // The action whose behaviour lives elsewhere: it stays disabled until its handler is set.
  QAction* actReproducirAudio() const;
  void SetOnReproducirAudio(std::function<void()> handler);
  // Called by the hidden click in the bottom panel's top-left corner; by default the developer console
  // for this window, through the gate.
  void SetOnAccesoDesarrollador(std::function<void()> handler) { onDeveloperAccess_ = std::move(handler); }

  void MarcarTodos(bool value);
  void actMostrarExecute();
  // "Generar archivos": the batch over the ticked rows (FrmClarigosGenerar.cpp).
  void actGenerarArchivosExecute();
  // "Reproducir audio": the focused row's recording in the clip player (FrmClarigosReproducir.cpp); the
  // program sets it as the pop-up's handler.
  void Reproduciraudio1Click();
  // "Certificado": asks where to save the last batch's certificate and writes it (FrmClarigosGenerar.cpp).
  void actCertificateExecute();
  // Re-reads the station list, keeping the selected station when it is still there.
  void RefrescarEstaciones();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The grid over memReporte: its models, the columns' widths and its pop-up menu.
  void SetUpGrid();
  void StationChanged();
  // "Certificado" no longer belongs to what the window shows.
  void ForgetLastBatch();
  // After a batch that matched its clips, the grid's last column says per row whether its clip holds its
  // spot.
  void ShowMatches(const TClipBatchResult& result, size_t rows);
  void ShowMatchCells(std::vector<TMatchCell> cells);
  void UpdateRowCount();
  void FitColumnWidths();
  // The grid's stored layout is kept under this window's class (TfrmClarigos).
  QString GridFormClass() const;
  void AssignHandler(QAction* action, std::function<void()>& slot, std::function<void()> handler);
  // A load or a clip batch processes events while it runs: until it ends the window takes no second
  // run, no station change, and a close waits for the end. BeginWork is false when one already runs.
  // The control that had the focus gets it back at the end.
  bool BeginWork();
  void EndWork();
  // The rows stay when another station is chosen; generating them under another station's recordings
  // and name needs the user's word. False when the user says no.
  bool ConfirmStationOfTheRows();
  void ShowRowsOrigin();
  // Loads the report on a thread of its own under the progress window, whose "Cancelar" gives the load
  // up at once; memReporte takes the rows only when the load ended by itself, and what the load told is
  // shown once the progress window has closed. The load's answer then, none when it was given up.
  std::optional<bool> LoadOnThread(const TReportFilter& filter, int stationId, const QString& station);
  // The developer console; when it asks for it, the grid's stored layout is reset and no longer saved.
  void OpenDeveloperConsoleHere();

  std::unique_ptr<Ui_frmClarigos> ui_;
  TClarigosCallbacks callbacks_;
  TMVKZQuery* qryEstaciones_;
  TMemTable* memReporte_;
  // "Mostrar"'s loads, with those given up with "Cancelar" that may still finish a connection attempt;
  // closing the window waits for them.
  std::unique_ptr<TReportLoader> loader_;
  TMemTableModel* memModel_ = nullptr;
  TReportGridModel* gridModel_ = nullptr;

  std::function<void()> onReproducirAudio_;
  std::function<void()> onDeveloperAccess_ = [this] { OpenDeveloperConsoleHere(); };
  bool layoutReset_ = false;
  bool loading_ = false;
  bool closePending_ = false;
  QPointer<QWidget> focusBeforeWork_;

  // What the last "Mostrar" loaded.
  bool rowsLoaded_ = false;
  int rowsStationId_ = 0;
  QString rowsStation_;
  TReportFilter rowsFilter_;

  // The last batch of the rows on screen, when it wrote its manifest: for the certificate.
  std::shared_ptr<const TClipBatchResult> lastBatch_;
  int lastBatchStationId_ = 0;
};

// Creates the report window inside owner (filling its client area, no border), selects the first
// station of the list and shows it.
TfrmClarigos* CrearClarigos(QWidget* owner, TMVKZQuery* estaciones, int segundos,
                            TClarigosCallbacks callbacks);
