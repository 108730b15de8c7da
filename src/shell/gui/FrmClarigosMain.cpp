/*
 * Builds the main window. It opens Config.db and the station-name query, makes that connection the
 * default, and creates the report window with callbacks served from the store, a catalogue opener
 * and a close handler that saves the margin. If opening fails, the error is logged and shown, and
 * the window stays without a report window.
 */
#include "shell/gui/FrmClarigosMain.h"

#include <QCloseEvent>
#include <QMenuBar>

#include "db/Connection.h"
#include "db/DBError.h"
#include "db/Query.h"
#include "forms/gui/EstacionFrm.h"
#include "forms/gui/EstacionesCatalogFrm.h"
#include "log/gui/FrmClarigos.h"
#include "shell/ConfigStore.h"
#include "shell/EstacionCallbacks.h"
#include "shell/SegundosIni.h"
#include "support/ApplicationErrors.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"
#include "support/UserInteraction.h"

TFrmClarigosMain::TFrmClarigosMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FrmClarigosMain"));
  resize(1009, 592);
  QAction* salir = menuBar()->addAction(QStringLiteral("Salir"));
  salir->setObjectName(QStringLiteral("Salir1"));
  connect(salir, &QAction::triggered, this, &QWidget::close);
  FormCreate();
}

TFrmClarigosMain::~TFrmClarigosMain() {
  // Another connection may have become the default since; only this window's own pointer is
  // cleared, before the unique_ptr member destroys it.
  if (DefaultConnection() == dbConfig_.get()) SetDefaultConnection(nullptr);
  delete frmClarigos_;  // before the station list it reads
}

void TFrmClarigosMain::FormCreate() {
  try {
    dbConfig_ = AbrirConfigDB();
    qryEstaciones_ = std::make_unique<TMVKZQuery>(dbConfig_.get());
    qryEstaciones_->SetSQL(StationNamesStatement());
    qryEstaciones_->Open();
  } catch (const EDatabaseError& e) {
    WriteLog(QStringLiteral("TFrmClarigosMain.FormCreate -> ") + e.Describe());
    Interaction().ShowMessage(TMessageKind::Error, e.UserText());
    return;
  }
  // This is set only after the store opened and the query ran, so a failed start leaves the
  // default connection untouched.
  SetDefaultConnection(dbConfig_.get());
  setWindowTitle(QStringLiteral("Clarigos de transmisión v") + GetProgramVersion());
  TClarigosCallbacks callbacks = CallbacksDeEstacion(*dbConfig_);
  callbacks.OnEstaciones = [this] {
    RunReportingErrors(QStringLiteral("TFrmClarigosMain.OnEstaciones"), [this] {
      TFrmCatalog::ShowCatalog<TFrmEstacionesCatalog>(this, &TfrmEstacion::Class());
    });
  };
  callbacks.OnCerrar = [this] { GuardarSegundosYCerrar(); };
  segundosLeidos_ = LeerSegundos();
  frmClarigos_ = CrearClarigos(this, qryEstaciones_.get(), segundosLeidos_, std::move(callbacks));
  frmClarigos_->SetOnReproducirAudio([frm = frmClarigos_] { frm->Reproduciraudio1Click(); });
}

void TFrmClarigosMain::GuardarSegundosYCerrar() {
  // The margin is compared with the value read at start, so an untouched INI line stays as
  // written; close() then runs closeEvent.
  GuardarSegundos(frmClarigos_->Segundos(), segundosLeidos_);
  close();
}

void TFrmClarigosMain::closeEvent(QCloseEvent* event) {
  if (!IsDebugMode() && onCerrarPrograma_) onCerrarPrograma_();
  event->accept();
}
