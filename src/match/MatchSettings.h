#pragma once
// The matcher's settings, from the INI section "CONFIG": "UmbralCoincidencia" (the least score, between
// 0.01 and 1, of a spot that is there; 0.5 when missing or out of range) and "BusquedaSegundos" (how far,
// in seconds from 0 to 600, rounded to whole ones, the recordings are searched around the logged time for a
// spot the clip does not hold whole; 30 when missing or out of range, 0 searches nothing).
#include "match/AudioMatch.h"

inline constexpr int kDefaultSearchSeconds = 30;

struct TMatchSettings {
  double threshold = kDefaultMatchThreshold;
  int searchSeconds = kDefaultSearchSeconds;
};

TMatchSettings ReadMatchSettings();
