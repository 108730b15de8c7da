/*
 * Sets up the station catalogue on the shared catalogue grid: it names the form, declares four
 * designed columns, each tying a widget name and a field to a caption, and lets each row grow to
 * fit its text.
 */
#include "forms/gui/EstacionesCatalogFrm.h"

#include <QHeaderView>
#include <QTableView>

TFrmEstacionesCatalog::TFrmEstacionesCatalog(QWidget* owner) : TFrmCatalogGrid(owner) {
  setObjectName(QStringLiteral("FrmEstacionesCatalog"));
  SetDesignedColumns(
      {{QStringLiteral("dbtvCatalogNombre"), QStringLiteral("Nombre"), QStringLiteral("Estación"), 50},
       {QStringLiteral("dbtvCatalogCabinaIP"), QStringLiteral("CabinaIP"), QStringLiteral("Computadora/Ruta"),
        50},
       {QStringLiteral("dbtvCatalogRutaOyentor"), QStringLiteral("RutaOyentor"),
        QStringLiteral("Ruta Oyentor"), 50},
       {QStringLiteral("dbtvCatalogRutaGuardar"), QStringLiteral("RutaGuardar"),
        QStringLiteral("Ruta Guardar"), 50}});
  // Each row takes the height of its tallest cell, so long paths that wrap stay fully visible.
  dbtvCatalog()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
}
