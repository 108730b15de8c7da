// "generate" cuts the proof clips of a station's report for a date range: the report loads as "list"
// loads it, every listed row is ticked (as "Seleccionar todos" does), and the window's batch runs with
// the folder question answered by --out or the station's output folder, checked before anything else.
// Each clip's path goes to stdout as it is made (in row order), then the final message; progress goes
// to stderr. Clips are cut --jobs at a time (the machine's cores by default) and verified unless
// --no-verify or the INI says otherwise; the run's record is written beside the clips (or as --manifest
// says) and --certificate writes the certificate of broadcast, never over an existing file unless --force;
// --summary writes the run's account as JSON. SIGINT, SIGTERM and SIGHUP stop the report's load or every
// running cut cleanly: exit 130 or 143 after the count of clips made.
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include "cli/CliCommand.h"
#include "cli/CliReport.h"
#include "cli/RunSummary.h"
#include "cli/StationBatch.h"
#include "cli/TerminationSignals.h"
#include "db/Connection.h"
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
  if (!a.Has(QStringLiteral("station"))) throw TCliUsageError(QStringLiteral("Falta --station NOMBRE|ID."));
  TGenerateSettings s;
  s.margin = ParseMargin(a);
  s.jobs = ParseJobs(a);
  s.filtro = CliReportFilter(a);
  s.verify = !a.Has(QStringLiteral("no-verify"));
  s.force = a.Has(QStringLiteral("force"));
  s.out = Optional(a, QStringLiteral("out"));
  s.manifest = Optional(a, QStringLiteral("manifest"));
  s.certificate = Optional(a, QStringLiteral("certificate"));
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

int Generate(const QStringList& args) {
  const TCliArgs a(args,
                   CliReportOptions() + QStringList{QStringLiteral("out"), QStringLiteral("margin"),
                                                    QStringLiteral("jobs"), QStringLiteral("manifest"),
                                                    QStringLiteral("certificate"), QStringLiteral("summary")},
                   {QStringLiteral("no-verify"), QStringLiteral("force")});
  if (!a.Positionals().isEmpty())
    throw TCliUsageError(QStringLiteral("generate no lleva argumentos sueltos."));
  const TGenerateSettings settings = ReadSettings(a);
  const QString summaryFile = SummaryFile(a);
  return GenerateOne(a, settings, summaryFile);
}

const TCliCommandRegistration kGenerate(
    QStringLiteral("generate"),
    QStringLiteral(
        "generate --station NOMBRE|ID --from FECHA --to FECHA [--kinds comerciales,otros,locuciones] "
        "[--key CLAVE] [--out CARPETA] [--margin SEGUNDOS] [--jobs N] [--no-verify] "
        "[--manifest ARCHIVO.json] [--certificate ARCHIVO.pdf] [--summary ARCHIVO.json] [--force]\n"
        "  (FECHA: AAAA-MM-DD, hoy, ayer o -N, N días antes de hoy)"),
    Generate);
}  // namespace
