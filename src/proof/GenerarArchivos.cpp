#include "proof/GenerarArchivos.h"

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
#include "match/ReferenceCache.h"
#include "proof/AiringSearch.h"
#include "proof/Certificate.h"
#include "proof/ProvenClip.h"
#include "support/DebugLog.h"
#include "support/DiskReason.h"
#include "support/ErrorList.h"
#include "support/FolderLock.h"
#include "support/ParallelTasks.h"
#include "support/ProgramInfo.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"

namespace {
// A row can be cut when it has a start that the log could read.
bool Cuttable(const TClipRow& row) { return row.hasStart && !row.startUnreadable; }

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
    AgregarError(MissingRecordingsFolder(root), errors);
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
  // The months the rows span, from the rows that have a start the log could read.
  QDate first, last;
  for (const TClipRow& row : batch.rows) {
    if (!Cuttable(row)) continue;
    const QDate day = row.fecha.Date();
    if (!first.isValid() || day < first) first = day;
    if (!last.isValid() || day > last) last = day;
  }
  bool monthsPresent = true;
  for (QDate month(first.year(), first.month(), 1); first.isValid() && month <= last;
       month = month.addMonths(1)) {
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
  if (result.failedMatch > 0)
    count += QStringLiteral("; %1 no coinciden con su audio").arg(result.failedMatch);
  if (result.unreadableStarts > 0)
    count += QStringLiteral("; %1 líneas con hora ilegible").arg(result.unreadableStarts);
  return count + u'.';
}

// Ticked rows that cannot be cut, each kind in one line ahead of the clips' lines.
void CountUncuttableRows(const TClipBatch& batch, TClipBatchResult& result) {
  int withoutStart = 0;
  for (const TClipRow& row : batch.rows) {
    if (!row.seleccionado) continue;
    if (!row.hasStart)
      ++withoutStart;
    else if (row.startUnreadable)
      ++result.unreadableStarts;
  }
  if (withoutStart > 0)
    AgregarError(withoutStart == 1
                     ? QStringLiteral("1 fila sin fecha de inicio no se generó")
                     : QStringLiteral("%1 filas sin fecha de inicio no se generaron").arg(withoutStart),
                 result.errors);
  if (result.unreadableStarts > 0)
    AgregarError(
        result.unreadableStarts == 1
            ? QStringLiteral("1 línea con hora ilegible no se generó")
            : QStringLiteral("%1 líneas con hora ilegible no se generaron").arg(result.unreadableStarts),
        result.errors);
}

// The batch ran or was cancelled: one message with the count line, then the folder, or the per-clip
// errors in the list window.
void ShowOutcome(const TClipBatchResult& result) {
  QString count = CountLine(result);
  if (result.cancelled) count = QStringLiteral("Se canceló la generación de clarigos.\r\n") + count;
  if (result.errors.isEmpty())
    Interaction().ShowMessage(result.cancelled ? TMessageKind::Warning : TMessageKind::Information,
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

// A row's error begins with the item's key and title, so that one row among hundreds can be found.
QString RowError(const TClipRow& row, const QString& error) {
  QStringList parts;
  for (const QString& part : {row.clave.trimmed(), row.titulo.trimmed()})
    if (!part.isEmpty()) parts << part;
  const QString item = parts.join(u' ');
  const QString bullet = QStringLiteral("- ");
  if (item.isEmpty() || !error.startsWith(bullet)) return error;
  return bullet + item + QStringLiteral(": ") + error.mid(bullet.size());
}

// What a finished row adds to the result: its error lines, and its clip with the row's item.
void Take(const TClipBatch& batch, TRowJob& job, TClipBatchResult& result) {
  for (const QString& line : job.clip.errors) AgregarError(RowError(*job.row, line), result.errors);
  if (!job.clip.made) return;
  TManifestClip entry = job.clip.entry;
  entry.key = job.row->clave;
  entry.title = job.row->titulo;
  entry.description = job.row->descripcion;
  entry.audioKind = job.row->tipoAudio;
  result.manifest.clips.push_back(std::move(entry));
  result.clipRows.push_back(int(job.row - batch.rows.data()));
  result.clips << job.clip.entry.file;
  if (job.clip.FailedVerification()) ++result.failedVerification;
  if (job.clip.entry.match && job.clip.entry.match->Failed()) ++result.failedMatch;
  if (batch.onClipMade) batch.onClipMade(job.clip.entry.file);
}

// The clip of a row against its spot's audio.
TClipMatch MatchRowClip(const TMatchPlan& plan, TReferenceCache& references, TRowJob& job) {
  const TManifestClip& entry = job.clip.entry;
  return MatchMadeClip(
      {entry.file, entry.clipStart, entry.airedStart, job.row->archivo, job.row->clave, &job.clip.sound},
      plan, references, job.clip.errors);
}

// The row's clip cut again around the spot's measured airing, and matched again; the entry keeps the
// logged start. The clip as first cut stays when the new cut fails.
void FollowAiring(const TClipBatch& batch, const TClipRequest& request, TDateTime aired,
                  const TSplitterLimits& limits, TReferenceCache& references, TRowJob& job,
                  TClipMatch& match) {
  TClipRequest followed = request;
  followed.start = aired;
  TProvenClip clip = CutProvenClip(followed, limits, batch.verification, true);
  if (!clip.made) {
    for (const QString& line : clip.errors) AgregarError(line, job.clip.errors);
    NoteAiring(match, aired, request.start);
    return;
  }
  clip.entry.airedStart = request.start;
  job.clip = std::move(clip);
  const TManifestClip& entry = job.clip.entry;
  match = MatchMadeClip(
      {entry.file, entry.clipStart, request.start, job.row->archivo, job.row->clave, &job.clip.sound},
      batch.match, references, job.clip.errors);
  match.followedAir = true;
}

// The row's clip matched; a spot it does not hold whole is looked for around the logged time, and with
// followAir the clip is cut around where it aired.
void MatchJob(const TClipBatch& batch, const TClipRequest& request, const TSplitterLimits& limits,
              TReferenceCache& references, TRowJob& job) {
  TClipMatch match = MatchRowClip(batch.match, references, job);
  if (match.Failed() && batch.match.searchSeconds > 0) {
    QString error;
    const std::shared_ptr<const TReferenceAudio> reference = references.Get(match.reference, error);
    const std::optional<TDateTime> aired =
        reference ? FindAiring(request, batch.match.searchSeconds, *reference, batch.match.threshold, limits)
                  : std::nullopt;
    if (aired && batch.match.followAir)
      FollowAiring(batch, request, *aired, limits, references, job, match);
    else if (aired)
      NoteAiring(match, *aired, request.start);
  }
  if (match.Failed()) AgregarError(MatchFailureLine(job.clip.entry.file, match), job.clip.errors);
  job.clip.entry.match = std::move(match);
  job.clip.sound = {};  // the batch keeps every row's result to the end, not its sound
}

void RunRows(const TClipBatch& batch, const QString& root, TClipBatchResult& result) {
  std::vector<TRowJob> jobs;
  TClipFileNames names(result.outputFolder, batch.stationName);
  for (const TClipRow& row : batch.rows) {
    if (!row.seleccionado || !Cuttable(row)) continue;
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
  TReferenceCache references;
  TParallelTasks tasks;
  tasks.count = static_cast<int>(jobs.size());
  tasks.threads = batch.jobs;
  tasks.run = [&](int index, const std::atomic<bool>&) {
    TRowJob& job = jobs[size_t(index)];
    try {
      const TClipRequest request{root, job.outFile, batch.margin, job.row->durAire, job.row->fecha};
      job.clip = CutProvenClip(request, limits, batch.verification, batch.match.Active());
      if (job.clip.made && batch.match.Active()) MatchJob(batch, request, limits, references, job);
    } catch (const std::exception& e) {
      WriteLog(QStringLiteral("GenerarArchivos -> ") + job.outFile + QStringLiteral(": ") +
               QString::fromUtf8(e.what()));
      AgregarError(
          QStringLiteral("Ocurrió un error al generar el archivo: \"") + job.outFile + QStringLiteral("\"."),
          job.clip.errors);
    }
  };
  // The title names the first clip in row order that is still being cut, as the results follow that order.
  const auto nameNextClip = [&] {
    if (taken < jobs.size())
      ProgressInc(progress.Index(), 0, ItemTitle(int(taken) + 1, result.ticked, *jobs[taken].row));
  };
  nameNextClip();
  tasks.finished = [&](int index) {
    // The bar counts clips as they finish.
    jobs[size_t(index)].finished = true;
    ProgressInc(progress.Index(), 1);
    const size_t before = taken;
    for (; taken < jobs.size() && jobs[taken].finished; ++taken) Take(batch, jobs[taken], result);
    if (taken != before) nameNextClip();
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
  result.cancelled = stop.load() && interrupted;
}

// The run's record, written when asked and when a clip was made, then the certificate made from it.
// Neither takes the place of an existing file unless the batch allows it.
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
  manifest.matched = batch.match.Active();
  manifest.matchThreshold = batch.match.threshold;
  if (!batch.manifest || manifest.clips.empty()) return;
  const QString path = batch.manifestFile.isEmpty()
                           ? NewManifestPath(result.outputFolder, manifest.generated)
                           : QDir(result.outputFolder).absoluteFilePath(batch.manifestFile);
  QString reason;
  if (!WriteManifest(path, manifest, batch.replaceRecords, result.manifestSha256, reason)) {
    AgregarError(
        QStringLiteral("No se pudo escribir el manifiesto \"%1\": %2").arg(path, ReasonInWords(reason)),
        result.errors);
    return;
  }
  result.manifestPath = path;
  if (batch.certificate.isEmpty()) return;
  if (WriteCertificate(batch.certificate, manifest, path, result.manifestSha256, batch.replaceRecords,
                       reason))
    result.certificatePath = batch.certificate;
  else
    AgregarError(QStringLiteral("No se pudo escribir el certificado \"%1\": %2")
                     .arg(batch.certificate, ReasonInWords(reason)),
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
  CountUncuttableRows(batch, result);
  RunRows(batch, root, result);
  WriteProof(batch, result);
  ShowOutcome(result);
  return result;
}
