#pragma once
// Announcement gaps: stretches of more than four whole seconds between aired items, where the
// announcer spoke. "Previous" only moves forward, so an item inside a longer one creates no gap.
#include <optional>
#include <vector>

#include "support/DateTime.h"

struct TAiredItem {
  std::optional<TDateTime> fecha;
  std::optional<TDateTime> fechaFin;
};

struct TSpeechGap {
  TDateTime inicio;
  TDateTime fin;
};

inline constexpr long long kSegundosMinimosLocucion = 4;  // a gap must be longer than this

// items in the order of their start; d1 is midnight at the start of the range.
std::vector<TSpeechGap> HuecosDeLocucion(TDateTime d1, const std::vector<TAiredItem>& items);
