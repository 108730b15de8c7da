// "generate" cuts the proof clips of a station's report for a date range: the report loads as "list"
// loads it, every listed row is ticked (as "Seleccionar todos" does), and the window's batch runs with
// the folder question answered by --out or the station's output folder, checked before anything else.
// Each clip's path goes to stdout as it is made (in row order), then the final message; progress goes
// to stderr. Clips are cut --jobs at a time (the machine's cores by default) and verified unless
// --no-verify or the INI says otherwise; the run's record is written beside the clips (or as --manifest
// says) and --certificate writes the certificate of broadcast, never over an existing file unless --force.
// With --follow-air a clip whose spot aired whole near, not at, its logged time is cut around that airing.
// --all-stations runs every station's batch in turn, each into its stored output folder, and goes on past
// a station that fails; --summary writes the run's account as JSON. SIGINT, SIGTERM and SIGHUP stop the
// report's load or every running cut cleanly: exit 130 or 143 after the count of clips made.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <exception>

#include "cli/CliCommand.h"
#include "cli/CliReport.h"
#include "cli/GenerateInteraction.h"
#include "cli/RunSummary.h"
#include "cli/StationBatch.h"
#include "cli/TerminationSignals.h"
#include "db/Connection.h"
#include "db/DBError.h"
#include "shell/ConfigStore.h"
#include "shell/SegundosIni.h"
#include "support/ParallelTasks.h"

namespace {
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

std::optional<QString> Optional(const TCliArgs& a, const QString& option) {
  return a.Has(option) ? std::optional<QString>(a.Value(option)) : std::nullopt;
}

// The --summary file, made absolute; its folder must exist. It is the account of the latest run, so an
// earlier one of that name is replaced.
QString SummaryFile(const TCliArgs& a) {
  if (!a.Has(QStringLiteral("summary"))) return QString();
  const QString given = a.Value(QStringLiteral("summary"));
  const QFileInfo file(QDir::current().absoluteFilePath(given));
  if (given.trimmed().isEmpty() || given.endsWith(u'/') || file.isDir())
    throw TCliUsageError(QStringLiteral("--summary espera el nombre de un archivo: %1").arg(given));
  if (!QFileInfo(file.absolutePath()).isDir())
    throw TCliUsageError(QStringLiteral("No existe la carpeta de --summary: %1")
                             .arg(QDir::toNativeSeparators(file.absolutePath())));
  return QDir::cleanPath(file.absoluteFilePath());
}

TGenerateSettings ReadSettings(const TCliArgs& a) {
  TGenerateSettings s;
  s.allStations = a.Has(QStringLiteral("all-stations"));
  if (s.allStations && a.Has(QStringLiteral("station")))
    throw TCliUsageError(QStringLiteral("Use --station o --all-stations, no ambas."));
  if (!s.allStations && !a.Has(QStringLiteral("station")))
    throw TCliUsageError(QStringLiteral("Falta --station NOMBRE|ID o --all-stations."));
  // Each station of a run over all of them has its own folder, and its batch its own record.
  for (const QString& option :
       {QStringLiteral("out"), QStringLiteral("manifest"), QStringLiteral("certificate")})
    if (s.allStations && a.Has(option))
      throw TCliUsageError(
          QStringLiteral(
              "--%1 no se admite con --all-stations: cada estación usa su propia carpeta de salida "
              "y cada lote su propio manifiesto (--certificates pone el certificado a su lado).")
              .arg(option));
  if (a.Has(QStringLiteral("certificate")) && a.Has(QStringLiteral("certificates")))
    throw TCliUsageError(QStringLiteral("Use --certificate o --certificates, no ambas."));
  s.margin = ParseMargin(a);
  s.jobs = ParseJobs(a);
  s.filtro = CliReportFilter(a);
  s.verify = !a.Has(QStringLiteral("no-verify"));
  s.followAir = a.Has(QStringLiteral("follow-air"));
  s.force = a.Has(QStringLiteral("force"));
  s.out = Optional(a, QStringLiteral("out"));
  s.manifest = Optional(a, QStringLiteral("manifest"));
  s.certificate = Optional(a, QStringLiteral("certificate"));
  s.certificates = a.Has(QStringLiteral("certificates"));
  return s;
}

// The run's exit code, once its summary (when asked for) is written.
int Finish(const TRunSummary& summary, const QString& summaryFile) {
  bool written = true;
  if (!summaryFile.isEmpty()) {
    QString reason;
    written = WriteRunSummary(summaryFile, summary, reason);
    if (!written)
      CliErr(QStringLiteral("No se pudo escribir el resumen \"%1\": %2")
                 .arg(QDir::toNativeSeparators(summaryFile), reason));
  }
  if (TTerminationSignals::Received()) return TTerminationSignals::ExitCode();
  return written && summary.Ok() ? kExitOk : kExitFailure;
}

TRunSummary NewSummary(const TGenerateSettings& s) {
  TRunSummary summary;
  summary.started = QDateTime::currentDateTime();
  summary.from = s.filtro.desde.Date();
  summary.to = s.filtro.hasta.Date();
  return summary;
}

int GenerateOne(const TCliArgs& a, const TGenerateSettings& s, const QString& summaryFile) {
  TRunSummary summary = NewSummary(s);
  QElapsedTimer clock;
  clock.start();
  const std::unique_ptr<TDBConnection> config = AbrirConfigDB();
  TCliReport report(*config, FindStation(*config, a.Value(QStringLiteral("station"))), s.filtro);
  const TStationPlan plan = PlanStation(s, report);
  const TTerminationSignals termination;
  TStationOutcome outcome = RunStation(report, plan, s);
  outcome.elapsedMs = summary.elapsedMs = clock.elapsed();
  summary.stopped = outcome.stopped;
  summary.stations.push_back(std::move(outcome));
  return Finish(summary, summaryFile);
}

// One station of a run over all of them: what stops it (a folder it cannot use, a log it cannot reach)
// becomes its error lines, and the run goes on with the next station.
TStationOutcome GenerateStation(TDBConnection& config, const TStation& station, const TGenerateSettings& s) {
  QElapsedTimer clock;
  clock.start();
  TStationOutcome outcome;
  QString problem;
  try {
    TCliReport report(config, station, s.filtro);
    const TStationPlan plan = PlanStation(s, report);
    outcome = RunStation(report, plan, s);
  } catch (const TCliUsageError& e) {
    problem = e.Message();
  } catch (const EDatabaseError& e) {
    problem = e.Describe();
  } catch (const std::exception& e) {
    problem = QString::fromLocal8Bit(e.what());
  }
  if (!problem.isEmpty()) {
    CliOut(QStringLiteral("Error: %1\n").arg(problem));
    outcome.stationId = station.id;
    outcome.stationName = station.nombre;
    KeepErrorLine(outcome.errors, problem);
  }
  outcome.elapsedMs = clock.elapsed();
  return outcome;
}

int GenerateAll(const TGenerateSettings& s, const QString& summaryFile) {
  TRunSummary summary = NewSummary(s);
  QElapsedTimer clock;
  clock.start();
  const std::unique_ptr<TDBConnection> config = AbrirConfigDB();
  const std::vector<TStation> stations = ListarEstaciones(*config);
  const TTerminationSignals termination;
  if (stations.empty()) CliOut(QStringLiteral("Error: No hay estaciones en el catálogo.\n"));
  for (const TStation& station : stations) {
    CliOut(QStringLiteral("== Estación %1 (ID %2) ==\n").arg(station.nombre).arg(station.id));
    summary.stations.push_back(GenerateStation(*config, station, s));
    if (TTerminationSignals::Received()) break;
  }
  summary.stopped = TTerminationSignals::Received() != 0;
  summary.elapsedMs = clock.elapsed();
  if (!stations.empty()) CliOut(QStringLiteral("== Resumen ==\n") + RunSummaryText(summary));
  return Finish(summary, summaryFile);
}

int Generate(const QStringList& args) {
  const TCliArgs a(args,
                   CliReportOptions() + QStringList{QStringLiteral("out"), QStringLiteral("margin"),
                                                    QStringLiteral("jobs"), QStringLiteral("manifest"),
                                                    QStringLiteral("certificate"), QStringLiteral("summary")},
                   {QStringLiteral("no-verify"), QStringLiteral("force"), QStringLiteral("all-stations"),
                    QStringLiteral("certificates"), QStringLiteral("follow-air")});
  if (!a.Positionals().isEmpty())
    throw TCliUsageError(QStringLiteral("generate no lleva argumentos sueltos."));
  const TGenerateSettings settings = ReadSettings(a);
  const QString summaryFile = SummaryFile(a);
  return settings.allStations ? GenerateAll(settings, summaryFile) : GenerateOne(a, settings, summaryFile);
}

const TCliCommandRegistration kGenerate(
    QStringLiteral("generate"),
    QStringLiteral(
        "generate --station NOMBRE|ID | --all-stations --from FECHA --to FECHA "
        "[--kinds comerciales,otros,locuciones] [--key CLAVE] [--out CARPETA] [--margin SEGUNDOS] "
        "[--jobs N] [--no-verify] [--follow-air] [--manifest ARCHIVO.json] [--certificate ARCHIVO.pdf | "
        "--certificates] [--summary ARCHIVO.json] [--force]\n"
        "    (FECHA: AAAA-MM-DD, hoy, ayer o -N, N días antes de hoy)"),
    Generate);
}  // namespace
