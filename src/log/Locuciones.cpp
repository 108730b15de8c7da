#include "log/Locuciones.h"

#include <algorithm>

std::vector<THuecoLocucion> HuecosDeLocucion(TDateTime d1, const std::vector<TItemAire>& items) {
  std::vector<THuecoLocucion> gaps;
  TDateTime previous = d1;
  for (const TItemAire& item : items) {
    if (item.fecha && *item.fecha > previous &&
        FloorSeconds(Milliseconds(*item.fecha) - Milliseconds(previous)) > kSegundosMinimosLocucion)
      gaps.push_back(THuecoLocucion{previous, *item.fecha});
    if (item.fechaFin) previous = std::max(previous, *item.fechaFin);
  }
  return gaps;
}
