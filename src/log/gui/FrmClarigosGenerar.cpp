// "Generar archivos" and "Certificado" of the report window: the station, its folders, the margin, the
// grid's rows and the settings are taken once, then the clip batch runs (several cuts at once, each clip
// verified, the batch's own manifest written beside the clips) with the window held busy until it ends.
// The certificate of broadcast is made afterwards from that batch's manifest, under the matching name.
#include <QDir>
#include <exception>

#include "db/MemTable.h"
#include "log/gui/FrmClarigos.h"
#include "log/gui/ReportGridModel.h"
#include "match/ReferenceLookup.h"
#include "proof/Certificate.h"
#include "proof/ClipMatch.h"
#include "proof/FilasReporte.h"
#include "proof/GenerarArchivos.h"
#include "proof/Manifest.h"
#include "proof/VerificationSettings.h"
#include "support/DebugLog.h"
#include "support/DiskReason.h"
#include "support/ParallelTasks.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"
#include "ui_FrmClarigos.h"

void TfrmClarigos::actGenerarArchivosExecute() {
  if (!BeginWork()) return;
  if (!ConfirmStationOfTheRows()) return EndWork();
  try {
    TClipBatch batch;
    batch.stationId = EstacionID();
    batch.stationName = Siglas();
    batch.recordingsRoot = callbacks_.RutaOyentor(batch.stationId);
    batch.outputFolder = callbacks_.RutaGuardar(batch.stationId);
    batch.margin = Segundos();
    batch.reportEmpty = memReporte_->IsEmpty();
    batch.rows = FilasDeClips(*memReporte_);
    batch.filtro = rowsLoaded_ ? rowsFilter_ : Filtro();
    batch.jobs = DefaultParallelTasks();
    batch.verification = ReadVerificationSettings();
    batch.match = ReadMatchPlan(
        {callbacks_.Referencias(batch.stationId), PathMapFromText(callbacks_.MapaRutas(batch.stationId))},
        ui_->chkFollowAir->isChecked());
    batch.manifest = true;
    batch.storeOutputFolder = callbacks_.OnGuardarRutaGuardar;
    auto result = std::make_shared<TClipBatchResult>(GenerarArchivos(batch));
    ShowMatches(*result, batch.rows.size());
    // A batch that took its folder is the last one, whether it wrote a manifest or not.
    if (!result->outputFolder.isEmpty()) ForgetLastBatch();
    if (!result->manifestPath.isEmpty()) {
      lastBatch_ = std::move(result);
      lastBatchStationId_ = batch.stationId;
    }
  } catch (const std::exception& e) {
    WriteLog(QStringLiteral("TfrmClarigos.actGenerarArchivosExecute -> ") + QString::fromUtf8(e.what()));
    Interaction().ShowMessage(TMessageKind::Error, QString::fromUtf8(e.what()));
  }
  EndWork();
}

// The grid's rows are the batch's rows, in the same order.
void TfrmClarigos::ShowMatches(const TClipBatchResult& result, size_t rows) {
  std::vector<TMatchCell> cells;
  if (result.manifest.matched) cells.resize(rows);
  for (size_t i = 0; i < result.clipRows.size() && i < result.manifest.clips.size(); ++i) {
    const std::optional<TClipMatch>& match = result.manifest.clips[i].match;
    if (!match || cells.size() <= size_t(result.clipRows[i])) continue;
    TMatchCell& cell = cells[size_t(result.clipRows[i])];
    cell.text = MatchSummary(*match);
    cell.failed = match->Failed();
    cell.toolTip = match->reference.isEmpty()
                       ? match->detail
                       : QStringLiteral("%1\npuntuación %2: %3")
                             .arg(QDir::toNativeSeparators(match->reference),
                                  QString::number(match->score, 'f', 2), match->detail);
  }
  ShowMatchCells(std::move(cells));
}

void TfrmClarigos::ShowMatchCells(std::vector<TMatchCell> cells) {
  const bool shown = !cells.empty();
  gridModel_->SetMatchCells(std::move(cells));
  if (shown) ui_->cxgReportes->resizeColumnToContents(gridModel_->columnCount() - 1);
}

void TfrmClarigos::actCertificateExecute() {
  if (!lastBatch_ || Cargando()) return;
  const std::shared_ptr<const TClipBatchResult> lote = lastBatch_;
  QString path = Interaction().SelectSaveFile(QStringLiteral("Guardar el certificado de transmisión"),
                                              QStringLiteral("Documentos PDF (*.pdf)"), QStringLiteral("pdf"),
                                              CertificatePathFor(lote->manifestPath));
  if (path.isEmpty()) return;
  if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
  QString reason;
  bool written = false;
  {
    const TWaitCursor busy;
    // The save dialog has asked before a file of that name is replaced.
    written = WriteCertificate(path, lote->manifest, lote->manifestPath, lote->manifestSha256, true, reason);
  }
  if (written)
    Interaction().ShowMessage(
        TMessageKind::Information,
        QStringLiteral("Se guardó el certificado de transmisión en:\r\n") + QDir::toNativeSeparators(path));
  else
    Interaction().ShowMessage(TMessageKind::Error,
                              QStringLiteral("No se pudo escribir el certificado \"%1\": %2.")
                                  .arg(QDir::toNativeSeparators(path), ReasonInWords(reason)));
}
