/*
 * Reads the options that choose a station's report and loads that report into an in-memory table.
 * CliReportFilter turns --from, --to, --kinds and --key into a TReportFilter. FindStation resolves
 * --station against the station list in the config database. TCliReport holds the filter and
 * station together with the station's callbacks and a new table, and Load runs a TReportLoad over
 * them that checks for termination signals between steps.
 */
#include "cli/CliReport.h"

#include <QDate>

#include "cli/CliCommand.h"
#include "cli/CliDate.h"
#include "cli/TerminationSignals.h"
#include "db/Connection.h"
#include "db/MemTable.h"
#include "log/ReportLoad.h"
#include "shell/EstacionCallbacks.h"

namespace {
QDate ParseDate(const TCliArgs& a, const QString& option, const QDate& today) {
  if (!a.Has(option))
    throw TCliUsageError(QStringLiteral("Falta --%1 FECHA (AAAA-MM-DD, hoy, ayer o -N).").arg(option));
  const QDate date = ParseCliDate(a.Value(option), today);
  if (!date.isValid())
    throw TCliUsageError(QStringLiteral("Fecha no válida en --%1: %2 (use AAAA-MM-DD, hoy, ayer o -N).")
                             .arg(option, a.Value(option)));
  return date;
}

void ApplyKinds(const QString& list, TReportFilter& filtro) {
  // Clearing all three kinds first means the list replaces the defaults instead of adding to them;
  // naming a kind twice is harmless.
  filtro.comerciales = filtro.otrosAudios = filtro.locuciones = false;
  for (const QString& raw : list.split(u',', Qt::SkipEmptyParts)) {
    const QString kind = raw.trimmed().toLower();
    if (kind == u"comerciales")
      filtro.comerciales = true;
    else if (kind == u"otros")
      filtro.otrosAudios = true;
    else if (kind == u"locuciones")
      filtro.locuciones = true;
    else
      throw TCliUsageError(QStringLiteral("Tipo de audio desconocido en --kinds: %1").arg(raw));
  }
  // A list with no entries, such as ",,", lands here.
  if (!filtro.comerciales && !filtro.otrosAudios && !filtro.locuciones)
    throw TCliUsageError(
        QStringLiteral("--kinds no indica ningún tipo de audio (comerciales, otros, locuciones)."));
}
}  // namespace

TStation FindStation(TDBConnection& db, const QString& given) {
  const QString nameOrId = given.trimmed();
  const std::vector<TStation> stations = ListarEstaciones(db);
  bool numeric = false;
  const int id = nameOrId.toInt(&numeric);
  // An ID wins over a name, so "12" picks station ID 12 even if another station is named "12".
  for (const TStation& s : stations)
    if (numeric && s.id == id) return s;
  for (const TStation& s : stations)
    if (s.nombre == nameOrId) return s;
  std::vector<TStation> similar;
  for (const TStation& s : stations)
    if (s.nombre.compare(nameOrId, Qt::CaseInsensitive) == 0) similar.push_back(s);
  // A case-insensitive match is used only when it is unique; two or more matches are listed below
  // as an ambiguity.
  if (similar.size() == 1) return similar.front();
  if (similar.empty()) throw TCliUsageError(QStringLiteral("No existe la estación %1.").arg(nameOrId));
  QStringList names;
  for (const TStation& s : similar) names << QStringLiteral("%1 (ID %2)").arg(s.nombre).arg(s.id);
  throw TCliUsageError(
      QStringLiteral("Hay varias estaciones que se llaman así salvo mayúsculas: %1; indíquela "
                     "por su nombre exacto o su ID.")
          .arg(names.join(QStringLiteral(", "))));
}

QStringList CliReportOptions() {
  return {QStringLiteral("station"), QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("kinds"),
          QStringLiteral("key")};
}

TReportFilter CliReportFilter(const TCliArgs& a) {
  TReportFilter filtro;
  const QDate today = CliToday();
  // Both ends are taken at the start of their day, so --from and --to may be the same date.
  filtro.desde = TDateTime::FromQDateTime(ParseDate(a, QStringLiteral("from"), today).startOfDay());
  filtro.hasta = TDateTime::FromQDateTime(ParseDate(a, QStringLiteral("to"), today).startOfDay());
  if (filtro.hasta < filtro.desde) throw TCliUsageError(QStringLiteral("--to es anterior a --from."));
  filtro.clave = a.Value(QStringLiteral("key"));
  // Without --kinds, only commercials are listed.
  ApplyKinds(a.Value(QStringLiteral("kinds"), QStringLiteral("comerciales")), filtro);
  return filtro;
}

// This constructor opens its own Config.db and keeps it in ownConfig_, so the connection that the
// callbacks were built on lives as long as the report.
TCliReport::TCliReport(const TCliArgs& a) {
  if (!a.Has(QStringLiteral("station"))) throw TCliUsageError(QStringLiteral("Falta --station NOMBRE|ID."));
  filtro_ = CliReportFilter(a);
  ownConfig_ = AbrirConfigDB();
  station_ = FindStation(*ownConfig_, a.Value(QStringLiteral("station")));
  callbacks_ = CallbacksDeEstacion(*ownConfig_);
  table_ = std::make_unique<TMemTable>();
}

// ownConfig_ stays empty here, so the caller's connection must outlive this object.
TCliReport::TCliReport(TDBConnection& config, const TStation& station, const TReportFilter& filtro)
    : station_(station),
      filtro_(filtro),
      callbacks_(CallbacksDeEstacion(config)),
      table_(std::make_unique<TMemTable>()) {}

TCliReport::~TCliReport() = default;

bool TCliReport::Load() {
  TReportLoad carga(*table_, callbacks_);
  // The load is asked to stop once any termination signal has been received.
  carga.SetStopRequested([] { return TTerminationSignals::Received() != 0; });
  if (carga.Mostrar(filtro_, TReportStation{station_.id, station_.nombre})) return true;
  // Only a stop adds a message here; a load that failed without a stop adds nothing more at this
  // point.
  if (carga.Stopped()) CliErr(QStringLiteral("Se interrumpió la carga del reporte."));
  return false;
}
