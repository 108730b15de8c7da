#include "clips/GenerarArchivos.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <exception>

#include "clips/ClarigosUtils.h"
#include "clips/ClipFileNames.h"
#include "clips/ClipPaths.h"
#include "clips/ClipScratch.h"
#include "clips/Mp4BoxSettings.h"
#include "clips/OutputFolder.h"
#include "proof/Certificate.h"
#include "proof/ProvenClip.h"
#include "support/DebugLog.h"
#include "support/ErrorList.h"
#include "support/FolderLock.h"
#include "support/ParallelTasks.h"
#include "support/ProgramInfo.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"

namespace {
int TickedRows(const TClipBatch& batch) {
  int ticked = 0;
  for (const TClipRow& row : batch.rows) ticked += row.seleccionado ? 1 : 0;
  return ticked;
}

// The checks before any folder question; false when the batch cannot start.
bool Preconditions(const TClipBatch& batch, QString& root, QStringList& errors) {
  if (batch.reportEmpty) {
    AgregarError(QStringLiteral("La lista de spots se encuentra vacia."), errors);
    return false;
  }
  if (root.isEmpty() || !QFileInfo(root).isDir()) {
    AgregarError(QStringLiteral("No se encuentra la ruta de los archivos de oyentor."), errors);
    return false;
  }
  root = WithTrailingSeparator(root);
  if (batch.rows.empty()) {
    AgregarError(QStringLiteral("No hay spots que cumplan con los filtros seleccionados"), errors);
    return false;
  }
  if (TickedRows(batch) == 0) {
    AgregarError(QStringLiteral("No hay spots seleccionados para generar."), errors);
    return false;
  }
  const QDate first = batch.rows.front().fecha.Date();
  const QDate last = batch.rows.back().fecha.Date();
  bool monthsPresent = true;
  for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1)) {
    const QString folder = MonthFolder(root, TDateTime::FromDate(month.year(), month.month(), 1));
    if (!QFileInfo(folder).isDir()) {
      AgregarError(QStringLiteral("No existe el directorio \"") + folder + QStringLiteral("\"."), errors);
      monthsPresent = false;
    }
  }
  return monthsPresent;
}

// The progress title as the clips come out in row order: which of how many, and the item (key and start).
QString ItemTitle(int number, int count, const TClipRow& row) {
  QString item = FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), row.fecha);
  if (!row.clave.isEmpty()) item = row.clave + QStringLiteral(", ") + item;
  return QStringLiteral("Generando clarigo %1 de %2: %3").arg(number).arg(count).arg(item);
}

// The batch could not start: the reasons in one error message.
void ShowRefusal(const QStringList& errors) {
  Interaction().ShowMessage(
      TMessageKind::Error,
      QStringLiteral("Ocurrieron los siguientes errores:\r\n\r\n") + errors.join(QStringLiteral("\r\n")));
}

// How many clips were made of how many asked, and how many of them failed the verification.
QString CountLine(const TClipBatchResult& result) {
  QString count =
      QStringLiteral("Se generaron %1 de %2 clarigos").arg(result.clips.size()).arg(result.ticked);
  if (result.failedVerification > 0)
    count += QStringLiteral("; %1 no pasaron la verificación").arg(result.failedVerification);
  return count + u'.';
}

// The batch ran: the count line, then the folder, or the per-clip errors in the list window.
void ShowOutcome(const TClipBatchResult& result) {
  const QString count = CountLine(result);
  if (result.errors.isEmpty())
    Interaction().ShowMessage(TMessageKind::Information,
                              count +
                                  QStringLiteral("\r\nLos archivos fueron generados en la "
                                                 "carpeta:\r\n") +
                                  result.outputFolder);
  else
    NotifyErrorList(result.errors, QString(), QStringLiteral("Ver errores..."), false,
                    count + QStringLiteral("\r\nOcurrieron los siguientes errores:"));
}

// One ticked row: its clip's name (given in row order), and what its cut gave once it finished.
struct TRowJob {
  const TClipRow* row = nullptr;
  QString outFile;
  TProvenClip clip;
  bool finished = false;
};

// What a finished row adds to the result: its error lines, and its clip with the row's item.
void Take(const TClipBatch& batch, TRowJob& job, TClipBatchResult& result) {
  for (const QString& line : job.clip.errors) AgregarError(line, result.errors);
  if (!job.clip.made) return;
  TManifestClip entry = job.clip.entry;
  entry.key = job.row->clave;
  entry.title = job.row->titulo;
  entry.description = job.row->descripcion;
  entry.audioKind = job.row->tipoAudio;
  result.manifest.clips.push_back(std::move(entry));
  result.clips << job.clip.entry.file;
  if (job.clip.FailedVerification()) ++result.failedVerification;
  if (batch.onClipMade) batch.onClipMade(job.clip.entry.file);
}

void RunRows(const TClipBatch& batch, const QString& root, TClipBatchResult& result) {
  std::vector<TRowJob> jobs;
  TClipFileNames names(result.outputFolder, batch.stationName);
  for (const TClipRow& row : batch.rows) {
    if (!row.seleccionado) continue;
    TRowJob& job = jobs.emplace_back();
    job.row = &row;
    job.outFile = names.Next(row.fecha);
  }
  // Read here once, so that the cutting threads find every setting cached.
  Mp4BoxExePath();
  Mp4BoxSplitParams();
  Mp4BoxCatParams();
  std::atomic<bool> stop{false};
  const auto stopRequested = [&batch, &stop] {
    return stop.load() || (batch.stopRequested && batch.stopRequested());
  };
  const TSplitterLimits limits{stopRequested, Mp4BoxTimeoutSeconds(), true};
  const TProgressLevel progress(result.ticked, QStringLiteral("Generando clarigos ..."), 3,
                                QStringLiteral("Por favor espere ..."), true);
  size_t taken = 0;  // rows before this one have been added to the result, in row order
  TParallelTasks tasks;
  tasks.count = static_cast<int>(jobs.size());
  tasks.threads = batch.jobs;
  tasks.run = [&](int index, const std::atomic<bool>&) {
    TRowJob& job = jobs[size_t(index)];
    try {
      job.clip = CutProvenClip({root, job.outFile, batch.margin, job.row->durAire, job.row->fecha}, limits,
                               batch.verification);
    } catch (const std::exception& e) {
      WriteLog(QStringLiteral("GenerarArchivos -> ") + job.outFile + QStringLiteral(": ") +
               QString::fromUtf8(e.what()));
      AgregarError(
          QStringLiteral("Ocurrió un error al generar el archivo: \"") + job.outFile + QStringLiteral("\"."),
          job.clip.errors);
    }
  };
  tasks.finished = [&](int index) {
    // The bar counts clips as they finish; the title follows the rows' order, as the results do.
    jobs[size_t(index)].finished = true;
    ProgressInc(progress.Index(), 1);
    for (; taken < jobs.size() && jobs[taken].finished; ++taken) {
      ProgressInc(progress.Index(), 0, ItemTitle(int(taken) + 1, result.ticked, *jobs[taken].row));
      Take(batch, jobs[taken], result);
    }
  };
  tasks.stopRequested = [&batch] {
    return ProgressCancelled() || (batch.stopRequested && batch.stopRequested());
  };
  RunParallelTasks(tasks, stop);
  // After a stop, rows that never started leave gaps: what finished behind them still counts, in order.
  for (; taken < jobs.size(); ++taken)
    if (jobs[taken].finished) Take(batch, jobs[taken], result);
  const bool interrupted = std::any_of(jobs.begin(), jobs.end(),
                                       [](const TRowJob& job) { return !job.finished || job.clip.stopped; });
  if (stop.load() && interrupted) {
    result.cancelled = true;
    Interaction().ShowMessage(TMessageKind::Error, QStringLiteral("Se canceló la generación de clarigos."));
  }
}

// The run's record, written when asked and when a clip was made (an earlier manifest stays otherwise),
// then the certificate made from it.
void WriteProof(const TClipBatch& batch, TClipBatchResult& result) {
  TManifest& manifest = result.manifest;
  manifest.station = batch.stationName;
  manifest.from = batch.filtro.desde.Date();
  manifest.to = batch.filtro.hasta.Date();
  if (batch.filtro.comerciales) manifest.kinds << QStringLiteral("comerciales");
  if (batch.filtro.otrosAudios) manifest.kinds << QStringLiteral("otros");
  if (batch.filtro.locuciones) manifest.kinds << QStringLiteral("locuciones");
  manifest.key = batch.filtro.clave;
  manifest.margin = batch.margin;
  manifest.programVersion = GetProgramVersion();
  manifest.generated = QDateTime::currentDateTime();
  manifest.verified = batch.verification.enabled;
  manifest.silenceThresholdDb = batch.verification.silenceThresholdDb;
  if (batch.manifest.isEmpty() || manifest.clips.empty()) return;
  const QString path = QDir(result.outputFolder).absoluteFilePath(batch.manifest);
  QString reason;
  if (!WriteManifest(path, manifest, result.manifestSha256, reason)) {
    AgregarError(QStringLiteral("No se pudo escribir el manifiesto \"%1\": %2").arg(path, reason),
                 result.errors);
    return;
  }
  result.manifestPath = path;
  if (!batch.certificate.isEmpty() &&
      !WriteCertificate(batch.certificate, manifest, path, result.manifestSha256, reason))
    AgregarError(
        QStringLiteral("No se pudo escribir el certificado \"%1\": %2").arg(batch.certificate, reason),
        result.errors);
}
}  // namespace

TClipBatchResult GenerarArchivos(const TClipBatch& batch) {
  TClipBatchResult result;
  QString root = batch.recordingsRoot;
  if (!Preconditions(batch, root, result.errors)) {
    ShowRefusal(result.errors);
    return result;
  }
  const QString chosen =
      Interaction().SelectFolder(QStringLiteral("Seleccione la carpeta donde se guardarán los clarigos"),
                                 NearestExistingFolder(batch.outputFolder));
  if (chosen.isEmpty()) {
    Interaction().ShowMessage(TMessageKind::Information,
                              QStringLiteral("Se canceló la generación de archivos."));
    return result;
  }
  const QString folder = WithTrailingSeparator(chosen);
  TFolderLock lock(folder);
  if (!ClaimOutputFolder(folder, root, lock, result.errors)) {
    ShowRefusal(result.errors);
    return result;
  }
  result.outputFolder = folder;
  result.ticked = TickedRows(batch);
  if (batch.storeOutputFolder) batch.storeOutputFolder(batch.stationId, result.outputFolder);
  CleanClipLeftovers(result.outputFolder, ClipTempFolder());
  RunRows(batch, root, result);
  WriteProof(batch, result);
  ShowOutcome(result);
  return result;
}
