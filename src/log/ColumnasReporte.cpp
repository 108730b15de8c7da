/*
 * Lists the grid's report columns in display order and turns a stored cell value into its shown
 * text by the column's view kind. Date and time cells hold a day count that is range-checked
 * before it is formatted. Cells marked invalid get a fixed text instead of their value.
 */
#include "log/ColumnasReporte.h"

#include <cmath>

#include "support/DateTime.h"

const std::vector<TColumnaReporte>& ColumnasReporte() {
  // Built once on the first call and then shared by every caller.
  static const std::vector<TColumnaReporte> columns{
      {QStringLiteral("Seleccionado"), QString(), QStringLiteral("Seleccionado"), 32, TVistaColumna::Check},
      {QStringLiteral("TipoAudio"), QString(), QStringLiteral("TipoAudio"), 32, TVistaColumna::Image},
      {QStringLiteral("Fecha"), QStringLiteral("Fecha"), QStringLiteral("Fecha"), 157,
       TVistaColumna::DateTime},
      {QStringLiteral("Clave"), QStringLiteral("Clave"), QStringLiteral("Clave"), 66, TVistaColumna::Text},
      {QStringLiteral("DurAire"), QStringLiteral("Duración"), QStringLiteral("Duración"), 0,
       TVistaColumna::Time},
      {QStringLiteral("Descripcion"), QStringLiteral("Descripción"), QStringLiteral("Descripción"), 313,
       TVistaColumna::Text},
      {QStringLiteral("Titulo"), QStringLiteral("Título"), QStringLiteral("Título"), 356,
       TVistaColumna::Text},
      {QStringLiteral("Fuente"), QStringLiteral("Fuente"), QStringLiteral("Fuente"), 90, TVistaColumna::Text},
  };
  return columns;
}

namespace {
bool ShowableDays(const QVariant& stored, double& days) {
  bool ok = false;
  days = stored.toDouble(&ok);
  // Only a finite number inside these bounds is formatted. Anything else counts as not showable.
  return ok && std::isfinite(days) && days >= -657434.0 && days <= 2958465.0;
}
}  // namespace

QString TextoColumna(const TColumnaReporte& column, const QVariant& stored, bool invalid) {
  double days = 0;
  // An invalid duration always shows kTextoDuracionInvalida, whatever is stored.
  if (invalid && column.view == TVistaColumna::Time) return kTextoDuracionInvalida;
  if (invalid && column.view == TVistaColumna::DateTime) {
    if (!stored.isValid() || !ShowableDays(stored, days)) return kTextoHoraIlegible;
    // An invalid date with a usable day count keeps its date part and then adds
    // kTextoHoraIlegible.
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), TDateTime(days)) + u' ' + kTextoHoraIlegible;
  }
  // This check comes after the invalid cases, so a cell marked invalid is never blank.
  if (!stored.isValid() || stored.isNull()) return QString();
  switch (column.view) {
    case TVistaColumna::DateTime:
    case TVistaColumna::Time:
      // A day count out of range shows blank rather than a wrong date.
      if (!ShowableDays(stored, days)) return QString();
      // Time columns show only the time of day of the count. For example, 0.5 gives "12:00:00".
      return FormatDateTime(
          column.view == TVistaColumna::Time ? QStringLiteral("hh:nn:ss") : kFormatoFechaReporte,
          TDateTime(days));
    default:
      // Text, check and image columns show the stored value as text.
      return stored.toString();
  }
}
