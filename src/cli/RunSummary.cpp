/*
 * Turns a run's station outcomes into a JSON document and a short text account. StationJson and
 * StationLine each render one TStationOutcome; RunSummaryJson wraps the JSON objects with the
 * run's start, duration, date range and overall verdict, WriteRunSummary stores that document
 * through WriteFileReplacing, and RunSummaryText adds one closing verdict line. The JSON's
 * "correcta" flags come from the Ok methods, so a stopped run, or one with no stations, is never
 * marked correct.
 */
#include "cli/RunSummary.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/ProgramInfo.h"
#include "support/SafeReplace.h"

namespace {
// An empty path becomes null, so a folder, manifest or certificate that was never set reads as
// absent rather than as an empty string.
QJsonValue PathOrNull(const QString& path) {
  return path.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(QDir::toNativeSeparators(path));
}

// failedByVerdict becomes an object mapping verdict name to count. "noGenerados" is derived from
// the other counts: 10 asked for and 7 made gives 3.
QJsonObject StationJson(const TStationOutcome& o) {
  QJsonObject failed;
  for (const auto& [verdict, count] : o.failedByVerdict) failed.insert(verdict, count);
  return QJsonObject{
      {QStringLiteral("estacion"), o.stationName},
      {QStringLiteral("id"), o.stationId},
      {QStringLiteral("carpeta"), PathOrNull(o.outputFolder)},
      {QStringLiteral("filas"), o.rows},
      {QStringLiteral("pedidos"), o.asked},
      {QStringLiteral("generados"), o.made},
      {QStringLiteral("noGenerados"), o.asked - o.made},
      {QStringLiteral("fallidosPorVeredicto"), failed},
      {QStringLiteral("manifiesto"), PathOrNull(o.manifest)},
      {QStringLiteral("certificado"), PathOrNull(o.certificate)},
      {QStringLiteral("duracionMs"), o.elapsedMs},
      {QStringLiteral("interrumpida"), o.stopped},
      {QStringLiteral("correcta"), o.Ok()},
      {QStringLiteral("errores"), QJsonArray::fromStringList(o.errors)},
  };
}

// The singular text is used as given; the plural text gets the count in %1, so Plural(3, "; 1
// error", "; %1 errores") gives "; 3 errores".
QString Plural(int count, const QString& one, const QString& many) {
  return count == 1 ? one : many.arg(count);
}

QString StationLine(const TStationOutcome& o) {
  QString line =
      QStringLiteral("  %1: se generaron %2 de %3 clarigos").arg(o.stationName).arg(o.made).arg(o.asked);
  // Sums the failures over every verdict so the line shows one total; {A: 2, B: 1} gives 3.
  int failed = 0;
  for (const auto& entry : o.failedByVerdict) failed += entry.second;
  if (failed > 0)
    line += Plural(failed, QStringLiteral("; 1 no pasó la verificación"),
                   QStringLiteral("; %1 no pasaron la verificación"));
  if (!o.errors.isEmpty())
    line += Plural(int(o.errors.size()), QStringLiteral("; 1 error"), QStringLiteral("; %1 errores"));
  if (o.stopped) line += QStringLiteral("; interrumpida");
  return line + u'.';
}
}  // namespace

// A run is correct only when it was not stopped, covered at least one station and every station is
// Ok, so an empty run counts as a failure.
bool TRunSummary::Ok() const {
  if (stopped || stations.empty()) return false;
  for (const TStationOutcome& o : stations)
    if (!o.Ok()) return false;
  return true;
}

QByteArray RunSummaryJson(const TRunSummary& summary) {
  QJsonArray stations;
  for (const TStationOutcome& o : summary.stations) stations.append(StationJson(o));
  // The start is moved to a fixed offset equal to its own, which keeps the same instant, so the
  // ISO text carries that offset beside the local time.
  const QJsonObject root{
      {QStringLiteral("formato"), QStringLiteral("resumen de generación de clarigos")},
      {QStringLiteral("versionFormato"), 1},
      {QStringLiteral("versionPrograma"), GetProgramVersion()},
      {QStringLiteral("inicio"),
       summary.started.toOffsetFromUtc(summary.started.offsetFromUtc()).toString(Qt::ISODate)},
      {QStringLiteral("duracionMs"), summary.elapsedMs},
      {QStringLiteral("desde"), summary.from.toString(Qt::ISODate)},
      {QStringLiteral("hasta"), summary.to.toString(Qt::ISODate)},
      {QStringLiteral("estaciones"), stations},
      {QStringLiteral("interrumpida"), summary.stopped},
      {QStringLiteral("correcta"), summary.Ok()},
  };
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The document is built in full before anything is written; any failure in writing comes back in
// reason.
bool WriteRunSummary(const QString& path, const TRunSummary& summary, QString& reason) {
  return WriteFileReplacing(path, RunSummaryJson(summary), reason);
}

QString RunSummaryText(const TRunSummary& summary) {
  QString text;
  QStringList failed;
  // Each station's line comes first, while the names of stations that are not Ok are collected for
  // the closing line.
  for (const TStationOutcome& o : summary.stations) {
    text += StationLine(o) + u'\n';
    if (!o.Ok()) failed << o.stationName;
  }
  const int count = int(summary.stations.size());
  // An interruption takes precedence even when some stations failed. Otherwise the failures are
  // listed by name, as in "1 de 3 estaciones terminaron con errores: Norte."
  if (summary.stopped)
    text += QStringLiteral("La generación se interrumpió.\n");
  else if (failed.isEmpty())
    text += Plural(count, QStringLiteral("La estación terminó sin errores.\n"),
                   QStringLiteral("Las %1 estaciones terminaron sin errores.\n"));
  else
    text += QStringLiteral("%1 de %2 estaciones terminaron con errores: %3.\n")
                .arg(failed.size())
                .arg(count)
                .arg(failed.join(QStringLiteral(", ")));
  return text;
}
