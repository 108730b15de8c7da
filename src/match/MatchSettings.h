#pragma once
// The matcher's settings, from the INI section "CONFIG": "UmbralCoincidencia" (the least score, between
// 0.01 and 1, of a spot that is there; 0.5 when missing or out of range).
#include "match/AudioMatch.h"

struct TMatchSettings {
  double threshold = kDefaultMatchThreshold;
};

TMatchSettings ReadMatchSettings();
