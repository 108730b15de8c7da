/*
 * Walks the items in start order and records a gap from the latest end seen so far (d1 at first)
 * to each later start whose floored distance exceeds kSegundosMinimosLocucion.
 */
#include "log/Locuciones.h"

#include <algorithm>

std::vector<TSpeechGap> HuecosDeLocucion(TDateTime d1, const std::vector<TAiredItem>& items) {
  std::vector<TSpeechGap> gaps;
  TDateTime previous = d1;
  for (const TAiredItem& item : items) {
    if (item.fecha && *item.fecha > previous &&
        FloorSeconds(Milliseconds(*item.fecha) - Milliseconds(previous)) > kSegundosMinimosLocucion)
      gaps.push_back(TSpeechGap{previous, *item.fecha});
    if (item.fechaFin) previous = std::max(previous, *item.fechaFin);
  }
  return gaps;
}
