#pragma once
// Whether proof clips are verified after their cut, and the silence threshold, from the INI section
// "CONFIG": "VerificarClarigos" (0 turns the verification off; on when missing) and "UmbralSilencioDb"
// (the lowest RMS level, in dBFS, of an aired item; -50 when missing or not a number below 0).
#include "proof/ClipVerification.h"

struct TVerificationSettings {
  bool enabled = true;
  double silenceThresholdDb = kDefaultSilenceThresholdDb;
};

TVerificationSettings ReadVerificationSettings();
