// The booth (MySQL) side of the report: the main statement over the month tables that exist, and the
// announcement rows derived from the gaps between aired items.
#include <QDateTime>

#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/MemTableLoad.h"
#include "db/RowStore.h"
#include "log/CamposReporte.h"
#include "log/ConectarCabina.h"
#include "log/Locuciones.h"
#include "log/ReportColumns.h"
#include "log/ReportLoad.h"
#include "log/SentenciaReporte.h"
#include "support/UserInteraction.h"

namespace {
// Null, invalid or unconvertible values become no moment. An item missing its end still counts as
// an item, only without that side.
std::optional<TDateTime> Moment(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return std::nullopt;
  const QDateTime dt = value.toDateTime();
  if (!dt.isValid()) return std::nullopt;
  return TDateTime::FromQDateTime(dt);
}

// The booth's rows whose time on air is negative (an end logged before the start) are kept, marked
// invalid, and told once.
void AvisarDuracionesInvalidas(const TRowStore& table, const QString& booth) {
  const TField* durAire = table.FindField(QStringLiteral("DurAire"));
  const TField* fecha = table.FindField(QStringLiteral("Fecha"));
  // When either field is absent, there is nothing to check and nothing is said.
  if (!durAire || !fecha) return;
  int count = 0;
  int first = -1;
  for (int row = 0; row < table.RecordCount(); ++row) {
    // Only rows the store marked invalid in DurAire are counted. first keeps the earliest one in
    // table order, and its date is named in the message.
    if (!table.IsInvalid(row, durAire->Index())) continue;
    if (count++ == 0) first = row;
  }
  if (count == 0) return;
  // The count is worded for one or many: 1 gives "1 fila", 3 gives "3 filas".
  Interaction().ShowMessage(
      TMessageKind::Warning,
      QStringLiteral(
          "El reporte de %1 tiene %2 con %3 (la primera del %4). Esas filas se muestran marcadas y "
          "no se generan sus clarigos.")
          .arg(booth, count == 1 ? QStringLiteral("1 fila") : QStringLiteral("%1 filas").arg(count),
               kTextoDuracionInvalida,
               FormatDateTime(kFormatoFechaReporte,
                              TDateTime(table.RowValue(first, fecha->Index()).toDouble()))));
}

void AgregarLocuciones(TRowStore& table, TDBConnection& connection, const TReportFilter& filtro,
                       const QStringList& tables) {
  // The items are collected inside a block, so the query is closed before any row is appended to
  // the table.
  std::vector<TAiredItem> items;
  {
    auto query = AbrirQry(&connection, SentenciaLocuciones(filtro, tables));
    const int fecha = query->FieldIndex(QStringLiteral("Fecha"));
    const int fin = query->FieldIndex(QStringLiteral("fechafin"));
    for (; !query->Eof(); query->Next())
      items.push_back(TAiredItem{Moment(query->Value(fecha)), Moment(query->Value(fin))});
  }
  const auto gaps = HuecosDeLocucion(InicioRango(filtro), items);
  TControlsDisabled disabled(table);
  const QString spoken = QStringLiteral("LOCUCIÓN");
  for (const TSpeechGap& gap : gaps) {
    table.Append();
    table.FieldByName(QStringLiteral("Seleccionado")).SetInteger(1);
    table.FieldByName(QStringLiteral("TipoAudio")).SetInteger(kTipoAudioLocucion);
    table.FieldByName(QStringLiteral("Fecha")).SetDateTime(gap.inicio);
    table.FieldByName(QStringLiteral("FechaFin")).SetDateTime(gap.fin);
    // Air time is end minus start in day units. For example, a 30-second gap stores 30/86400 of a
    // day.
    table.FieldByName(QStringLiteral("DurAire")).SetFloat(gap.fin.value - gap.inicio.value);
    table.FieldByName(QStringLiteral("Clave")).SetString(QString());
    table.FieldByName(QStringLiteral("Titulo")).SetString(spoken);
    table.FieldByName(QStringLiteral("Descripcion")).SetString(spoken);
    table.FieldByName(QStringLiteral("Fuente")).SetString(spoken);
    // ID -1 marks a generated row. Sorting on Fecha and then ID puts it before a row with the same
    // Fecha and a higher ID.
    table.FieldByName(QStringLiteral("ID")).SetInteger(-1);
    table.Post();
  }
  // The generated rows were appended at the end. This sort places them among the loaded rows by
  // time.
  table.SortOnFields(QStringLiteral("Fecha;ID"));
}
}  // namespace

bool TReportLoad::CargarReporteAurevia(const TReportFilter& filtro, const TReportStation& estacion) {
  const auto connection =
      ConectarCabina(callbacks_, estacion.id, estacion.nombre, [this] { return StopRequested(); });
  // With no connection, the load ends with false. The stop check is passed along to the connection
  // attempt.
  if (!connection) return false;
  // A month table appears only when its month starts: leave out the ones the booth does not have yet.
  QStringList tables;
  for (const QString& qualified : TablasDelRango(filtro)) {
    // The stop check runs between steps, because each existence check is a round trip to the
    // booth.
    if (StopRequested()) return false;
    // Each entry is "database.table". The database part is taken up to the first dot, and the
    // table part is everything after it.
    const QString database = qualified.section(u'.', 0, 0);
    const QString table = qualified.section(u'.', 1);
    if (ExisteTabla(*connection, database, table)) tables << qualified;
  }
  if (tables.isEmpty()) {
    Interaction().ShowMessage(TMessageKind::Information,
                              QStringLiteral("La computadora %1 no tiene reportes de las fechas elegidas.")
                                  .arg(callbacks_.CabinaIP(estacion.id)));
    return false;
  }
  if (StopRequested()) return false;
  CargarEnMemoria(table_, connection.get(),
                  SentenciaReporte(filtro, tables, connection->NoBackslashEscapes()),
                  QStringLiteral("Cargando datos ..."), true, false, true);
  // The warning comes before the announcement rows are added, so the count covers only the rows
  // loaded from the booth.
  AvisarDuracionesInvalidas(table_, callbacks_.CabinaIP(estacion.id));
  if (StopRequested()) return false;
  if (filtro.locuciones) AgregarLocuciones(table_, *connection, filtro, tables);
  // Moves to the first row, but only when the table ended up open.
  if (table_.Active()) table_.First();
  return true;
}
