#pragma once
// TFrmEstacionesCatalog: the station catalogue, the catalogue grid with four designed columns ("Estación",
// "Computadora/Ruta", "Ruta Oyentor", "Ruta Guardar") whose rows grow to show all of their text. It is
// opened with TfrmEstacion's class: ShowCatalog<TFrmEstacionesCatalog>(owner, &TfrmEstacion::Class()).
#include "forms/gui/CatalogGridFrm.h"

class TFrmEstacionesCatalog : public TFrmCatalogGrid {
  Q_OBJECT
 public:
  explicit TFrmEstacionesCatalog(QWidget* owner = nullptr);
};
