#pragma once
// One proof clip cut and, when asked, verified right after its cut: what the manifest records of it and
// the error lines for the person. What needs no decoding is judged also without the verification: a
// window that leaves part of the item out (`incompleto`) and a join the splitter warned about (`corte`).
// A clip that fails is kept (it is what the logger holds) and gets the line "El clarigo … no pasó la
// verificación: …". Safe on any thread; the batch cuts several side by side.
#include <QStringList>

#include "clips/ClipCut.h"
#include "proof/Manifest.h"
#include "proof/VerificationSettings.h"

struct TProvenClip {
  bool made = false;     // the clip exists under its name
  bool stopped = false;  // a stop ended the cut
  TManifestClip entry;   // file (always), and once made: size, SHA-256, times, recordings, verdict
  QStringList errors;    // formatted error lines
  TMonoSound sound;      // the clip's sound as the verification decoded it, when asked to keep it
  bool FailedVerification() const { return made && entry.verification && !entry.verification->Passed(); }
};

// keepSound: the verification's decoding of the clip is kept in `sound` (for matching the clip).
TProvenClip CutProvenClip(const TClipRequest& request, const TSplitterLimits& limits,
                          const TVerificationSettings& verification, bool keepSound = false);

// ObtenerClarigoOyentor followed by the verification of the clip, unless the INI turns it off: for the
// stretch saved from a player dialog. Same arguments and answer (true when errors is empty afterwards).
bool ObtenerClarigoVerificado(QString root, QString& outFile, int margin, QStringList& errors,
                              double duration, TDateTime start);
