/*
 * Builds the report grid's column table once, as a static vector on the first call, and turns a
 * stored cell value into the text its column shows. Invalid marks are checked before nulls, so a
 * marked cell still says why it is marked.
 */
#include "log/ReportColumns.h"

#include <cmath>

#include "support/DateTime.h"

const std::vector<TReportColumn>& ReportColumns() {
  static const std::vector<TReportColumn> columns{
      {QStringLiteral("Seleccionado"), QString(), QStringLiteral("Seleccionado"), 32, TColumnView::Check},
      {QStringLiteral("TipoAudio"), QString(), QStringLiteral("TipoAudio"), 32, TColumnView::Image},
      {QStringLiteral("Fecha"), QStringLiteral("Fecha"), QStringLiteral("Fecha"), 157, TColumnView::DateTime},
      {QStringLiteral("Clave"), QStringLiteral("Clave"), QStringLiteral("Clave"), 66, TColumnView::Text},
      {QStringLiteral("DurAire"), QStringLiteral("Duración"), QStringLiteral("Duración"), 0,
       TColumnView::Time},
      {QStringLiteral("Descripcion"), QStringLiteral("Descripción"), QStringLiteral("Descripción"), 313,
       TColumnView::Text},
      {QStringLiteral("Titulo"), QStringLiteral("Título"), QStringLiteral("Título"), 356, TColumnView::Text},
      {QStringLiteral("Fuente"), QStringLiteral("Fuente"), QStringLiteral("Fuente"), 90, TColumnView::Text},
  };
  return columns;
}

namespace {
// Reads a stored day count as a double and accepts it only when it is finite and within the fixed
// bounds below, so FormatDateTime never gets anything outside that range.
bool ShowableDays(const QVariant& stored, double& days) {
  bool ok = false;
  days = stored.toDouble(&ok);
  return ok && std::isfinite(days) && days >= -657434.0 && days <= 2958465.0;
}
}  // namespace

QString ColumnText(const TReportColumn& column, const QVariant& stored, bool invalid) {
  double days = 0;
  if (invalid && column.view == TColumnView::Time) return kTextoDuracionInvalida;
  // A marked start still shows its day when the stored count is usable: the midnight stored for an
  // unreadable time gives "dd/mm/yyyy hora ilegible"; otherwise only the marker is shown.
  if (invalid && column.view == TColumnView::DateTime) {
    if (!stored.isValid() || !ShowableDays(stored, days)) return kTextoHoraIlegible;
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), TDateTime(days)) + u' ' + kTextoHoraIlegible;
  }
  if (!stored.isValid() || stored.isNull()) return QString();
  switch (column.view) {
    case TColumnView::DateTime:
    case TColumnView::Time:
      if (!ShowableDays(stored, days)) return QString();
      return FormatDateTime(
          column.view == TColumnView::Time ? QStringLiteral("hh:nn:ss") : kFormatoFechaReporte,
          TDateTime(days));
    default:
      // Check, Image and Text columns show the variant's own string conversion.
      return stored.toString();
  }
}
