// "Generar archivos" of the report window: the station, its folders, the margin and the grid's rows are
// taken once, then the clip batch runs with the window held busy until it ends.
#include <exception>

#include "clips/FilasReporte.h"
#include "clips/GenerarArchivos.h"
#include "db/MemTable.h"
#include "log/FrmClarigos.h"
#include "support/DebugLog.h"
#include "support/UserInteraction.h"

void TfrmClarigos::actGenerarArchivosExecute() {
  if (!EmpezarTrabajo()) return;
  if (!ConfirmarEstacionDeLasFilas()) return TerminarTrabajo();
  try {
    TClipBatch batch;
    batch.stationId = EstacionID();
    batch.stationName = Siglas();
    batch.recordingsRoot = callbacks_.RutaOyentor(batch.stationId);
    batch.outputFolder = callbacks_.RutaGuardar(batch.stationId);
    batch.margin = Segundos();
    batch.reportEmpty = memReporte_->IsEmpty();
    batch.rows = FilasDeClips(*memReporte_);
    batch.storeOutputFolder = callbacks_.OnGuardarRutaGuardar;
    GenerarArchivos(batch);
  } catch (const std::exception& e) {
    WriteLog(QStringLiteral("TfrmClarigos.actGenerarArchivosExecute -> ") + QString::fromUtf8(e.what()));
    Interaction().ShowMessage(TMessageKind::Error, QString::fromUtf8(e.what()));
  }
  TerminarTrabajo();
}
