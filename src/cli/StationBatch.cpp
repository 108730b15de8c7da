#include "cli/StationBatch.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "cli/CliCommand.h"
#include "cli/CliReport.h"
#include "cli/GenerateInteraction.h"
#include "cli/TerminationSignals.h"
#include "clips/OutputFolder.h"
#include "db/MemTable.h"
#include "proof/FilasReporte.h"
#include "proof/GenerarArchivos.h"
#include "proof/Manifest.h"
#include "proof/VerificationSettings.h"

namespace {
// The output folder: --out, else the station's; made absolute so the messages name it fully.
QString PlannedOutputFolder(const TGenerateSettings& s, const TStation& station) {
  const QString folder = s.out.value_or(station.rutaGuardar);
  if (folder.trimmed().isEmpty())
    throw TCliUsageError(
        s.allStations
            ? QStringLiteral("La estación %1 no tiene carpeta de salida; asígnela con: clarigos-cli station "
                             "set %2 --output CARPETA.")
                  .arg(station.nombre)
                  .arg(station.id)
            : QStringLiteral("La estación %1 no tiene carpeta de salida; indique --out CARPETA.")
                  .arg(station.nombre));
  return QDir::cleanPath(QDir(folder).absolutePath());
}

// A file the run will write (--manifest, --certificate), made absolute. Its folder must exist already, or
// be the output folder (made when missing), so that a wrong path is refused before anything is cut; a
// manifest's folder must hold the clips; an existing file is refused unless --force says to replace it.
QString OutputFile(const TGenerateSettings& s, const QString& option, const std::optional<QString>& asked,
                   const QString& outputFolder) {
  if (!asked) return QString();
  const QString& given = *asked;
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
  if (file.exists() && !s.force)
    throw TCliUsageError(QStringLiteral("Ya existe el archivo de --%1: %2; no se reemplaza sin --force.")
                             .arg(option, QDir::toNativeSeparators(file.absoluteFilePath())));
  return QDir::cleanPath(file.absoluteFilePath());
}

// The output folder, checked (made when missing) before the report loads, so a wrong one is refused
// before anything is stored.
QString CheckedOutputFolder(const QString& absolute, const QString& recordingsRoot) {
  const QString problem = OutputFolderProblem(absolute, recordingsRoot);
  if (!problem.isEmpty()) throw TCliUsageError(problem + u'.');
  return absolute;
}

std::map<QString, int> FailedByVerdict(const TManifest& manifest) {
  std::map<QString, int> failed;
  for (const TManifestClip& clip : manifest.clips)
    if (clip.verification && !clip.verification->Passed()) ++failed[VerdictName(clip.verification->verdict)];
  return failed;
}
}  // namespace

TStationPlan PlanStation(const TGenerateSettings& s, const TCliReport& report) {
  TStationPlan plan;
  const QString planned = PlannedOutputFolder(s, report.Station());
  plan.manifest = OutputFile(s, QStringLiteral("manifest"), s.manifest, planned);
  plan.certificate = OutputFile(s, QStringLiteral("certificate"), s.certificate, planned);
  plan.recordingsRoot = report.Callbacks().RutaOyentor(report.Station().id);
  plan.outputFolder = CheckedOutputFolder(planned, plan.recordingsRoot);
  // A name of the batch's own for its record, now that the folder is there, so that the certificate can
  // take the matching name beside it.
  if (s.certificates) {
    if (plan.manifest.isEmpty())
      plan.manifest = NewManifestPath(plan.outputFolder, QDateTime::currentDateTime());
    plan.certificate = CertificatePathFor(plan.manifest);
  }
  return plan;
}

TStationOutcome RunStation(TCliReport& report, const TStationPlan& plan, const TGenerateSettings& s) {
  TStationOutcome outcome;
  outcome.stationId = report.Station().id;
  outcome.stationName = report.Station().nombre;
  outcome.outputFolder = plan.outputFolder;
  {
    TInteractionScope scope(std::make_unique<TErrorKeepingInteraction>(outcome.errors));
    if (!report.Load()) {
      outcome.stopped = TTerminationSignals::Received() != 0;
      if (outcome.errors.isEmpty())
        KeepErrorLine(outcome.errors, outcome.stopped ? QStringLiteral("Se interrumpió la carga del reporte")
                                                      : QStringLiteral("No se pudo cargar el reporte"));
      return outcome;
    }
  }

  TClipBatch batch;
  batch.stationId = report.Station().id;
  batch.stationName = report.Station().nombre;
  batch.recordingsRoot = plan.recordingsRoot;
  batch.outputFolder = plan.outputFolder;
  batch.margin = s.margin;
  batch.reportEmpty = report.Table().IsEmpty();
  batch.rows = FilasDeClips(report.Table());
  for (TClipRow& row : batch.rows) row.seleccionado = true;
  batch.filtro = report.Filtro();
  batch.jobs = s.jobs;
  batch.verification = ReadVerificationSettings();
  if (!s.verify) batch.verification.enabled = false;
  batch.match = ReadMatchPlan({report.Station().referencias, report.Station().mapaRutas}, s.followAir);
  // Every batch leaves its record, as the window's do: beside the clips under a name of its own, or where
  // --manifest says. The certificate names it.
  batch.manifest = true;
  batch.manifestFile = plan.manifest;
  batch.certificate = plan.certificate;
  batch.replaceRecords = s.force;
  batch.storeOutputFolder = report.Callbacks().OnGuardarRutaGuardar;
  batch.onClipMade = [](const QString& clip) { CliOut(QDir::toNativeSeparators(clip) + u'\n'); };
  batch.stopRequested = [] { return TTerminationSignals::Received() != 0; };

  TInteractionScope scope(std::make_unique<TGenerateInteraction>(plan.outputFolder));
  const TClipBatchResult result = GenerarArchivos(batch);
  if (!result.manifestPath.isEmpty())
    CliOut(QStringLiteral("Manifiesto: %1\n").arg(QDir::toNativeSeparators(result.manifestPath)));
  outcome.rows = int(batch.rows.size());
  // Every listed row is asked for, also when the batch refused to start and counted none.
  outcome.asked = outcome.rows;
  outcome.made = int(result.clips.size());
  outcome.failedByVerdict = FailedByVerdict(result.manifest);
  outcome.manifest = result.manifestPath;
  outcome.certificate = result.certificatePath;
  outcome.errors = result.errors;
  outcome.stopped = TTerminationSignals::Received() != 0;
  if (result.cancelled) KeepErrorLine(outcome.errors, QStringLiteral("Se canceló la generación de clarigos"));
  return outcome;
}
