// "generate" cuts the proof clips of a station's report for a date range: the report loads as "list"
// loads it, every listed row is ticked (as "Seleccionar todos" does), and the window's batch runs with
// the folder question answered by --out or the station's output folder, checked before anything else.
// Each clip's path goes to stdout as it is made (in row order), then the final message; progress goes
// to stderr. Clips are cut --jobs at a time (the machine's cores by default) and verified unless
// --no-verify or the INI says otherwise; the run's record is written beside the clips (or as --manifest
// says) and --certificate writes the certificate of broadcast, never over an existing file unless --force.
// SIGINT, SIGTERM and SIGHUP stop the report's load or every running cut cleanly: exit 130 or 143 after the
// count of clips made.
#include <QDir>
#include <QFileInfo>

#include "cli/CliCommand.h"
#include "cli/CliReport.h"
#include "cli/TerminationSignals.h"
#include "clips/FilasReporte.h"
#include "clips/GenerarArchivos.h"
#include "clips/OutputFolder.h"
#include "db/MemTable.h"
#include "proof/Manifest.h"
#include "proof/VerificationSettings.h"
#include "shell/SegundosIni.h"
#include "support/ParallelTasks.h"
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

int ParseJobs(const TCliArgs& a) {
  if (!a.Has(QStringLiteral("jobs"))) return DefaultParallelTasks();
  bool ok = false;
  const int jobs = a.Value(QStringLiteral("jobs")).toInt(&ok);
  if (!ok || jobs < 1)
    throw TCliUsageError(QStringLiteral("--jobs espera cuántos clarigos cortar a la vez (1 o más): %1")
                             .arg(a.Value(QStringLiteral("jobs"))));
  return jobs;
}

// The output folder: --out, else the station's; made absolute so the messages name it fully.
QString PlannedOutputFolder(const TCliArgs& a, const TStation& station) {
  const QString folder = a.Has(QStringLiteral("out")) ? a.Value(QStringLiteral("out")) : station.rutaGuardar;
  if (folder.trimmed().isEmpty())
    throw TCliUsageError(QStringLiteral("La estación %1 no tiene carpeta de salida; indique --out CARPETA.")
                             .arg(station.nombre));
  return QDir::cleanPath(QDir(folder).absolutePath());
}

// A file the run will write (--manifest, --certificate), made absolute. Its folder must exist already, or
// be the output folder (made when missing), so that a wrong path is refused before anything is cut; a
// manifest's folder must hold the clips; an existing file is refused unless --force says to replace it.
QString OutputFile(const TCliArgs& a, const QString& option, const QString& outputFolder) {
  if (!a.Has(option)) return QString();
  const QString given = a.Value(option);
  const QFileInfo file(QDir::current().absoluteFilePath(given));
  if (given.trimmed().isEmpty() || given.endsWith(u'/') || file.isDir())
    throw TCliUsageError(QStringLiteral("--%1 espera el nombre de un archivo: %2").arg(option, given));
  const QString folder = QDir::cleanPath(file.absolutePath());
  if (!QFileInfo(folder).isDir() && folder != outputFolder)
    throw TCliUsageError(
        QStringLiteral("No existe la carpeta de --%1: %2").arg(option, QDir::toNativeSeparators(folder)));
  // The manifest names its clips relative to its own folder, which must hold them: verify refuses a clip
  // outside it.
  if (option == QStringLiteral("manifest") && folder != outputFolder &&
      !outputFolder.startsWith(folder.endsWith(u'/') ? folder : folder + u'/'))
    throw TCliUsageError(
        QStringLiteral("El manifiesto debe quedar en la carpeta de los clarigos (%1) o en una "
                       "carpeta que la contenga: %2")
            .arg(QDir::toNativeSeparators(outputFolder), QDir::toNativeSeparators(folder)));
  if (file.exists() && !a.Has(QStringLiteral("force")))
    throw TCliUsageError(QStringLiteral("Ya existe el archivo de --%1: %2; no se reemplaza sin --force.")
                             .arg(option, QDir::toNativeSeparators(file.absoluteFilePath())));
  return QDir::cleanPath(file.absoluteFilePath());
}

// The output folder, checked (made when missing) before the report loads, so a wrong one is refused
// before anything is stored.
QString OutputFolder(const QString& absolute, const QString& recordingsRoot) {
  const QString problem = OutputFolderProblem(absolute, recordingsRoot);
  if (!problem.isEmpty()) throw TCliUsageError(problem + u'.');
  return absolute;
}

int Generate(const QStringList& args) {
  const TCliArgs a(args,
                   CliReportOptions() + QStringList{QStringLiteral("out"), QStringLiteral("margin"),
                                                    QStringLiteral("jobs"), QStringLiteral("manifest"),
                                                    QStringLiteral("certificate")},
                   {QStringLiteral("no-verify"), QStringLiteral("force")});
  if (!a.Positionals().isEmpty())
    throw TCliUsageError(QStringLiteral("generate no lleva argumentos sueltos."));
  const int margin = ParseMargin(a);
  const int jobs = ParseJobs(a);
  TCliReport report(a);
  const QString planned = PlannedOutputFolder(a, report.Station());
  const QString manifest = OutputFile(a, QStringLiteral("manifest"), planned);
  const QString certificate = OutputFile(a, QStringLiteral("certificate"), planned);
  const QString recordingsRoot = report.Callbacks().RutaOyentor(report.Station().id);
  const QString folder = OutputFolder(planned, recordingsRoot);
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
  batch.filtro = report.Filtro();
  batch.jobs = jobs;
  batch.verification = ReadVerificationSettings();
  if (a.Has(QStringLiteral("no-verify"))) batch.verification.enabled = false;
  // Every batch leaves its record, as the window's do: beside the clips under a name of its own, or where
  // --manifest says. The certificate names it.
  batch.manifest = true;
  batch.manifestFile = manifest;
  batch.certificate = certificate;
  batch.replaceRecords = a.Has(QStringLiteral("force"));
  batch.storeOutputFolder = report.Callbacks().OnGuardarRutaGuardar;
  batch.onClipMade = [](const QString& clip) { CliOut(QDir::toNativeSeparators(clip) + u'\n'); };
  batch.stopRequested = [] { return TTerminationSignals::Received() != 0; };

  TInteractionScope scope(std::make_unique<TGenerateInteraction>(folder));
  const TClipBatchResult result = GenerarArchivos(batch);
  if (!result.manifestPath.isEmpty())
    CliOut(QStringLiteral("Manifiesto: %1\n").arg(QDir::toNativeSeparators(result.manifestPath)));
  if (TTerminationSignals::Received()) return TTerminationSignals::ExitCode();
  return result.errors.isEmpty() ? kExitOk : kExitFailure;
}

const TCliCommandRegistration kGenerate(
    QStringLiteral("generate"),
    QStringLiteral(
        "generate --station NOMBRE|ID --from FECHA --to FECHA [--kinds comerciales,otros,locuciones] "
        "[--key CLAVE] [--out CARPETA] [--margin SEGUNDOS] [--jobs N] [--no-verify] "
        "[--manifest ARCHIVO.json] [--certificate ARCHIVO.pdf] [--force]\n"
        "  (FECHA: AAAA-MM-DD, hoy, ayer o -N, N días antes de hoy)"),
    Generate);
}  // namespace
