#include "clips/GenerarArchivos.h"

#include <QDate>
#include <QFileInfo>

#include "clips/ClarigosUtils.h"
#include "clips/ClipCut.h"
#include "clips/ClipFileNames.h"
#include "clips/ClipPaths.h"
#include "clips/ClipScratch.h"
#include "clips/Mp4BoxSettings.h"
#include "clips/OutputFolder.h"
#include "support/ErrorList.h"
#include "support/FolderLock.h"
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

// The progress title while a row's clip is cut: which of how many, and the item (key and start).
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

// The batch ran: how many clips were made, then the folder, or the per-clip errors in the list window.
void ShowOutcome(const TClipBatchResult& result) {
  const QString count =
      QStringLiteral("Se generaron %1 de %2 clarigos.").arg(result.clips.size()).arg(result.ticked);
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

void RunRows(const TClipBatch& batch, const QString& root, TClipBatchResult& result) {
  const auto stopRequested = [&batch] {
    return ProgressCancelled() || (batch.stopRequested && batch.stopRequested());
  };
  const TSplitterLimits limits{stopRequested, Mp4BoxTimeoutSeconds()};
  const auto cancel = [&result] {
    result.cancelled = true;
    Interaction().ShowMessage(TMessageKind::Error, QStringLiteral("Se canceló la generación de clarigos."));
  };
  TClipFileNames names(result.outputFolder, batch.stationName);
  const TProgressLevel progress(result.ticked, QStringLiteral("Generando clarigos ..."), 3,
                                QStringLiteral("Por favor espere ..."), true);
  int number = 0;
  for (const TClipRow& row : batch.rows) {
    if (stopRequested()) {
      cancel();
      break;
    }
    if (!row.seleccionado) continue;
    ProgressInc(progress.Index(), 0, ItemTitle(++number, result.ticked, row));
    // Each row gets its own list, so a failure whose line is already listed still counts as one.
    QStringList rowErrors;
    TClipCut cut({root, names.Next(row.fecha), batch.margin, row.durAire, row.fecha}, limits);
    const bool made = cut.Run(rowErrors);
    for (const QString& line : rowErrors) AgregarError(line, result.errors);
    if (made) {
      result.clips << cut.OutFile();
      if (batch.onClipMade) batch.onClipMade(cut.OutFile());
    }
    if (cut.Stopped()) {
      cancel();
      break;
    }
    ProgressInc(progress.Index(), 1);
  }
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
  ShowOutcome(result);
  return result;
}
