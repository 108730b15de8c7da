// "Reproducir audio" of the report window: the recording that holds the focused row's start opens in the
// clip player on the default output, positioned at that start, with the wall-clock time shown. The rows'
// own station gives the recordings, also when another station has been chosen since they were loaded.
#include <QFileInfo>
#include <algorithm>

#include "audio/engine/AudioTypes.h"
#include "audio/gui/ClarigosPlayer.h"
#include "clips/AureviaUtils.h"
#include "clips/ClarigosUtils.h"
#include "clips/ClipPaths.h"
#include "db/MemTable.h"
#include "log/ReportColumns.h"
#include "log/gui/FrmClarigos.h"
#include "support/ApplicationErrors.h"
#include "support/FolderNames.h"
#include "support/UserInteraction.h"

namespace {
// The recording that holds the item's start opens there, with the item (and the margin around it) marked.
void PlayRecordingAt(const QString& root, TDateTime fecha, double durAire, int margin) {
  TDateTime fileStart;
  int count = 0;
  QString file;
  BuscarArchivoOyentor(root, fileStart, count, file, fecha);
  if (file.isEmpty()) {
    Interaction().ShowMessage(TMessageKind::Error,
                              QStringLiteral("No se encontraron archivos para la fecha hora seleccionada."));
    return;
  }
  const long long startSecond = FloorSeconds(Milliseconds(fecha) - Milliseconds(fileStart));
  TFrmAudioPlayer::Execute<TFrmClarigosPlayer>(
      file, Audio::kDefaultDevice, fileStart, TMvkAudioProgress::tsShowPlayed, startSecond,
      [&](TFrmClarigosPlayer& player) {
        player.SetRecordingsRoot(root);
        const long long marginMs = static_cast<long long>(margin) * kMsecPerSecond;  // as the batch takes it
        player.SetMarkedItem(
            TDateTime::FromMilliseconds(Milliseconds(fecha) - marginMs),
            TDateTime::FromMilliseconds(Milliseconds(fecha) + Milliseconds(durAire) + marginMs));
      });
}
}  // namespace

void TfrmClarigos::Reproduciraudio1Click() {
  if (!BeginWork()) return;
  RunReportingErrors(QStringLiteral("TfrmClarigos.Reproduciraudio1Click"), [this] {
    QStringList errors;
    const QString root = callbacks_.RutaOyentor(rowsLoaded_ ? rowsStationId_ : EstacionID());
    const TField* fecha = memReporte_->FindField(QStringLiteral("Fecha"));
    const int row = FilaActual() >= 0 ? FilaActual() : std::max(memReporte_->CurrentRow(), 0);
    if (memReporte_->IsEmpty() || !fecha) {
      AgregarError(QStringLiteral("La lista de spots se encuentra vacia."), errors);
    } else if (memReporte_->IsInvalid(row, fecha->Index())) {
      // Its midnight only stands in for a time the log could not give.
      AgregarError(QStringLiteral("La hora de inicio de la fila no se pudo leer del reporte (") +
                       kTextoHoraIlegible + QStringLiteral("): no se sabe qué grabación abrir."),
                   errors);
    } else if (QFileInfo(root).isDir()) {
      const TField* durAire = memReporte_->FindField(QStringLiteral("DurAire"));
      PlayRecordingAt(WithTrailingSeparator(root),
                      TDateTime(memReporte_->RowValue(row, fecha->Index()).toDouble()),
                      durAire ? memReporte_->RowValue(row, durAire->Index()).toDouble() : 0.0, Segundos());
    } else {
      AgregarError(MissingRecordingsFolder(root), errors);
    }
    if (!errors.isEmpty())
      Interaction().ShowMessage(
          TMessageKind::Error,
          QStringLiteral("Ocurrieron los siguientes errores:\r\n\r\n") + errors.join(QStringLiteral("\r\n")));
  });
  EndWork();
}
