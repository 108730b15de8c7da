// "generate" cuts the proof clips of a station's report for a date range: the report loads as "list"
// loads it, every listed row is ticked (as "Seleccionar todos" does), and the window's batch runs with
// the folder question answered by --out or the station's output folder, checked before anything else.
// Each clip's path goes to stdout as it is made, then the final message; progress goes to stderr.
// SIGINT, SIGTERM and SIGHUP stop the report's load or the batch cleanly: exit 130 or 143 (after the
// count of clips made, in the batch).
#include <QDir>

#include "cli/CliCommand.h"
#include "cli/CliReport.h"
#include "cli/TerminationSignals.h"
#include "clips/FilasReporte.h"
#include "clips/GenerarArchivos.h"
#include "clips/OutputFolder.h"
#include "db/MemTable.h"
#include "shell/SegundosIni.h"
#include "support/UserInteraction.h"

namespace {
// Answers the batch's folder question with the folder chosen on the command line and prints the
// batch's own messages and error list on stdout; everything else behaves as on the terminal.
class TGenerateInteraction : public TTerminalInteraction {
 public:
  explicit TGenerateInteraction(QString folder) : folder_(std::move(folder)) {}
  QString SelectFolder(const QString&, const QString&) override { return folder_; }
  void ShowMessage(TMessageKind kind, const QString& text, const QString&) override {
    CliOut((kind == TMessageKind::Error ? QStringLiteral("Error: ") : QString()) + Lines(text) + u'\n');
  }
  int ShowTextLines(const QString&, const QString& prompt, bool, const QStringList& lines) override {
    CliOut(Lines(prompt) + u'\n' + Lines(lines.join(u'\n')) + u'\n');
    return kModalOk;
  }

 private:
  static QString Lines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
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

// The output folder: --out, else the station's; made absolute so the messages name it fully, and checked
// (made when missing) before the report loads, so a wrong one is refused before anything is stored.
QString OutputFolder(const TCliArgs& a, const TStation& station, const QString& recordingsRoot) {
  const QString folder = a.Has(QStringLiteral("out")) ? a.Value(QStringLiteral("out")) : station.rutaGuardar;
  if (folder.trimmed().isEmpty())
    throw TCliUsageError(QStringLiteral("La estación %1 no tiene carpeta de salida; indique --out CARPETA.")
                             .arg(station.nombre));
  const QString absolute = QDir(folder).absolutePath();
  const QString problem = OutputFolderProblem(absolute, recordingsRoot);
  if (!problem.isEmpty()) throw TCliUsageError(problem + u'.');
  return absolute;
}

int Generate(const QStringList& args) {
  const TCliArgs a(args, CliReportOptions() + QStringList{QStringLiteral("out"), QStringLiteral("margin")});
  if (!a.Positionals().isEmpty())
    throw TCliUsageError(QStringLiteral("generate no lleva argumentos sueltos."));
  const int margin = ParseMargin(a);
  TCliReport report(a);
  const QString recordingsRoot = report.Callbacks().RutaOyentor(report.Station().id);
  const QString folder = OutputFolder(a, report.Station(), recordingsRoot);
  const TTerminationSignals termination;
  if (!report.Load()) return TTerminationSignals::Received() ? TTerminationSignals::ExitCode() : kExitFailure;

  TClipBatch batch;
  batch.stationId = report.Station().id;
  batch.stationName = report.Station().nombre;
  batch.recordingsRoot = recordingsRoot;
  batch.outputFolder = folder;
  batch.margin = margin;
  batch.reportEmpty = report.Table().IsEmpty();
  batch.rows = FilasDeClips(report.Table());
  for (TClipRow& row : batch.rows) row.seleccionado = true;
  batch.storeOutputFolder = report.Callbacks().OnGuardarRutaGuardar;
  batch.onClipMade = [](const QString& clip) { CliOut(QDir::toNativeSeparators(clip) + u'\n'); };
  batch.stopRequested = [] { return TTerminationSignals::Received() != 0; };

  TInteractionScope scope(std::make_unique<TGenerateInteraction>(folder));
  const TClipBatchResult result = GenerarArchivos(batch);
  if (TTerminationSignals::Received()) return TTerminationSignals::ExitCode();
  return result.errors.isEmpty() ? kExitOk : kExitFailure;
}

const TCliCommandRegistration kGenerate(QStringLiteral("generate"),
                                        QStringLiteral("generate --station NOMBRE|ID --from AAAA-MM-DD --to "
                                                       "AAAA-MM-DD [--kinds comerciales,otros,locuciones] "
                                                       "[--key CLAVE] [--out CARPETA] [--margin SEGUNDOS]"),
                                        Generate);
}  // namespace
