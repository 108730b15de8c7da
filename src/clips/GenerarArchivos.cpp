#include "clips/GenerarArchivos.h"

#include <QDate>
#include <QFileInfo>

#include "clips/ClarigosUtils.h"
#include "clips/ClipFileNames.h"
#include "clips/ClipPaths.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"

namespace {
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

void ShowFinalMessage(const TClipBatchResult& result) {
  if (!result.errors.isEmpty())
    Ui().ShowMessage(TMessageKind::Error, QStringLiteral("Ocurrieron los siguientes errores:\r\n\r\n") +
                                              result.errors.join(QStringLiteral("\r\n")));
  else
    Ui().ShowMessage(
        TMessageKind::Information,
        QStringLiteral("Los archivos fueron generados en la carpeta:\r\n") + result.outputFolder);
}
}  // namespace

TClipBatchResult GenerarArchivos(const TClipBatch& batch) {
  TClipBatchResult result;
  QString root = batch.recordingsRoot;
  if (Preconditions(batch, root, result.errors)) {
    const QString chosen = Ui().SelectFolder(
        QStringLiteral("Seleccione la carpeta donde se guardarán los clarigos"), batch.outputFolder);
    if (chosen.isEmpty()) {
      AgregarError(QStringLiteral("Se canceló la generación de archivos"), result.errors);
    } else {
      result.outputFolder = WithTrailingSeparator(chosen);
      if (batch.storeOutputFolder) batch.storeOutputFolder(batch.stationId, result.outputFolder);

      int ticked = 0;
      for (const TClipRow& row : batch.rows) ticked += row.seleccionado ? 1 : 0;
      TClipFileNames names(result.outputFolder, batch.stationName);
      const TProgressLevel progress(ticked, QStringLiteral("Generando clarigos ..."), 3,
                                    QStringLiteral("Por favor espere ..."), true);
      int number = 0;
      for (const TClipRow& row : batch.rows) {
        if (ProgressCancelled()) {
          result.cancelled = true;
          Ui().ShowMessage(TMessageKind::Error, QStringLiteral("Se canceló la generación de clarigos."));
          break;
        }
        if (!row.seleccionado) continue;
        ProgressInc(progress.Index(), 0, ItemTitle(++number, ticked, row));
        // Each row gets its own list, so a failure whose line is already listed still counts as one.
        QString clip = names.Next(row.fecha);
        QStringList rowErrors;
        ObtenerClarigoOyentor(root, clip, batch.margin, rowErrors, row.durAire, row.fecha);
        for (const QString& line : rowErrors) AgregarError(line, result.errors);
        if (rowErrors.isEmpty()) {
          result.clips << clip;
          if (batch.onClipMade) batch.onClipMade(clip);
        }
        ProgressInc(progress.Index(), 1);
      }
    }
  }
  ShowFinalMessage(result);
  return result;
}
