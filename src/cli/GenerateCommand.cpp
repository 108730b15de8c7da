// "generate" cuts the proof clips of a station's report for a date range: the report loads as "list"
// loads it, every listed row is ticked (as "Seleccionar todos" does), and the window's batch runs with
// the folder question answered by --out or the station's output folder. Each clip's path goes to stdout
// as it is made, then the final message; progress goes to stderr.
#include <QDir>
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CliReport.h"
#include "clips/FilasReporte.h"
#include "clips/GenerarArchivos.h"
#include "db/MemTable.h"
#include "shell/SegundosIni.h"
#include "support/DebugLog.h"
#include "support/UserInteraction.h"

namespace {
// Answers the batch's folder question with the folder chosen on the command line (created when
// missing, as the folder dialog's new-folder button would) and prints the batch's own messages (the
// final message) on stdout; everything else behaves as on the terminal.
class TGenerateInteraction : public TTerminalInteraction {
 public:
  explicit TGenerateInteraction(QString folder) : folder_(std::move(folder)) {}
  QString SelectFolder(const QString&, const QString&) override {
    if (!QDir().mkpath(folder_)) {
      WriteLog(QStringLiteral("GenerateCommand.SelectFolder -> no se pudo crear ") + folder_);
      TTerminalInteraction::ShowMessage(
          TMessageKind::Error, QStringLiteral("No se pudo crear la carpeta de salida ") + folder_ + u'.', {});
    }
    return folder_;
  }
  void ShowMessage(TMessageKind kind, const QString& text, const QString&) override {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (kind == TMessageKind::Error) line.prepend(QStringLiteral("Error: "));
    CliOut(line + u'\n');
    std::fflush(stdout);
  }

 private:
  QString folder_;
};

// Puts an interaction in place for a scope and restores the previous one.
class TInteractionScope {
 public:
  explicit TInteractionScope(std::unique_ptr<TUserInteraction> ui)
      : previous_(InstallUserInteraction(std::move(ui))) {}
  ~TInteractionScope() { InstallUserInteraction(std::move(previous_)); }
  TInteractionScope(const TInteractionScope&) = delete;
  TInteractionScope& operator=(const TInteractionScope&) = delete;

 private:
  std::unique_ptr<TUserInteraction> previous_;
};

int ParseMargin(const TCliArgs& a) {
  if (!a.Has(QStringLiteral("margin"))) return LeerSegundos();
  bool ok = false;
  const int margin = a.Value(QStringLiteral("margin")).toInt(&ok);
  if (!ok)
    throw TCliUsageError(QStringLiteral("--margin espera un número entero de segundos: %1")
                             .arg(a.Value(QStringLiteral("margin"))));
  return margin;
}

// The output folder: --out, else the station's; made absolute so the messages name it fully.
QString OutputFolder(const TCliArgs& a, const TStation& station) {
  const QString folder = a.Has(QStringLiteral("out")) ? a.Value(QStringLiteral("out")) : station.rutaGuardar;
  if (folder.trimmed().isEmpty())
    throw TCliUsageError(QStringLiteral("La estación %1 no tiene carpeta de salida; indique --out CARPETA.")
                             .arg(station.nombre));
  return QDir(folder).absolutePath();
}

int Generate(const QStringList& args) {
  const TCliArgs a(args, CliReportOptions() + QStringList{QStringLiteral("out"), QStringLiteral("margin")});
  if (!a.Positionals().isEmpty())
    throw TCliUsageError(QStringLiteral("generate no lleva argumentos sueltos."));
  const int margin = ParseMargin(a);
  TCliReport report(a);
  const QString folder = OutputFolder(a, report.Station());
  if (!report.Load()) return kExitFailure;

  TClipBatch batch;
  batch.stationId = report.Station().id;
  batch.stationName = report.Station().nombre;
  batch.recordingsRoot = report.Callbacks().RutaOyentor(batch.stationId);
  batch.outputFolder = folder;
  batch.margin = margin;
  batch.reportEmpty = report.Table().IsEmpty();
  batch.rows = FilasDeClips(report.Table());
  for (TClipRow& row : batch.rows) row.seleccionado = true;
  batch.storeOutputFolder = report.Callbacks().OnGuardarRutaGuardar;
  batch.onClipMade = [](const QString& clip) {
    CliOut(QDir::toNativeSeparators(clip) + u'\n');
    std::fflush(stdout);
  };

  TInteractionScope scope(std::make_unique<TGenerateInteraction>(folder));
  const TClipBatchResult result = GenerarArchivos(batch);
  return result.errors.isEmpty() ? kExitOk : kExitFailure;
}

const TCliCommandRegistration kGenerate(QStringLiteral("generate"),
                                        QStringLiteral("generate --station NOMBRE|ID --from AAAA-MM-DD --to "
                                                       "AAAA-MM-DD [--kinds comerciales,otros,locuciones] "
                                                       "[--key CLAVE] [--out CARPETA] [--margin SEGUNDOS]"),
                                        Generate);
}  // namespace
