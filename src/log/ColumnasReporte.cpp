#include "log/ColumnasReporte.h"

#include <cmath>

#include "support/DateTime.h"

const std::vector<TColumnaReporte>& ColumnasReporte() {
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

QString TextoColumna(const TColumnaReporte& column, const QVariant& stored) {
  if (!stored.isValid() || stored.isNull()) return QString();
  switch (column.view) {
    case TVistaColumna::DateTime:
    case TVistaColumna::Time: {
      bool ok = false;
      const double days = stored.toDouble(&ok);
      if (!ok || !std::isfinite(days) || days < -657434.0 || days > 2958465.0) return QString();
      return FormatDateTime(
          column.view == TVistaColumna::Time ? QStringLiteral("hh:nn:ss") : kFormatoFechaReporte,
          TDateTime(days));
    }
    default:
      return stored.toString();
  }
}
