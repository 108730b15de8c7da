// "Generar archivos" and "Certificado" of the report window: the station, its folders, the margin, the
// grid's rows and the settings are taken once, then the clip batch runs (several cuts at once, each clip
// verified, the manifest "clarigos.json" written beside the clips) with the window held busy until it
// ends. The certificate of broadcast is made afterwards from that batch's manifest.
#include <QDir>
#include <exception>

#include "clips/ClipFileNames.h"
#include "clips/FilasReporte.h"
#include "clips/GenerarArchivos.h"
#include "db/MemTable.h"
#include "log/FrmClarigos.h"
#include "proof/Certificate.h"
#include "proof/VerificationSettings.h"
#include "support/DebugLog.h"
#include "support/ParallelTasks.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"

namespace {
// "Certificado_<station>_<from>[-<to>].pdf" in the batch's folder.
QString SuggestedCertificate(const TClipBatchResult& lote) {
  const TManifest& manifest = lote.manifest;
  QString period = manifest.from.toString(QStringLiteral("yyyyMMdd"));
  if (manifest.to != manifest.from) period += u'-' + manifest.to.toString(QStringLiteral("yyyyMMdd"));
  return QDir(lote.outputFolder)
      .filePath(QStringLiteral("Certificado_%1_%2.pdf").arg(SafeFileNamePart(manifest.station), period));
}
}  // namespace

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
    batch.filtro = filasCargadas_ ? filasFiltro_ : Filtro();
    batch.jobs = DefaultParallelTasks();
    batch.verification = LeerVerificacion();
    batch.manifest = kManifestFileName;
    batch.storeOutputFolder = callbacks_.OnGuardarRutaGuardar;
    auto result = std::make_shared<TClipBatchResult>(GenerarArchivos(batch));
    if (!result->manifestPath.isEmpty()) ultimoLote_ = std::move(result);
  } catch (const std::exception& e) {
    WriteLog(QStringLiteral("TfrmClarigos.actGenerarArchivosExecute -> ") + QString::fromUtf8(e.what()));
    Interaction().ShowMessage(TMessageKind::Error, QString::fromUtf8(e.what()));
  }
  TerminarTrabajo();
}

void TfrmClarigos::actCertificadoExecute() {
  if (!ultimoLote_ || Cargando()) return;
  const std::shared_ptr<const TClipBatchResult> lote = ultimoLote_;
  QString path = Interaction().SelectSaveFile(QStringLiteral("Guardar el certificado de transmisión"),
                                              QStringLiteral("Documentos PDF (*.pdf)"), QStringLiteral("pdf"),
                                              SuggestedCertificate(*lote));
  if (path.isEmpty()) return;
  if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
  QString reason;
  bool written = false;
  {
    const TWaitCursor busy;
    written = WriteCertificate(path, lote->manifest, lote->manifestPath, lote->manifestSha256, reason);
  }
  if (written)
    Interaction().ShowMessage(
        TMessageKind::Information,
        QStringLiteral("Se guardó el certificado de transmisión en:\r\n") + QDir::toNativeSeparators(path));
  else
    Interaction().ShowMessage(TMessageKind::Error,
                              QStringLiteral("No se pudo escribir el certificado \"%1\": %2.")
                                  .arg(QDir::toNativeSeparators(path), reason));
}
