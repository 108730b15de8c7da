#pragma once
// A stretch of the air recordings (one hour's and the next) that the user marks in the clip player and
// saves as a proof clip: the moments its time editors stand for, the checks before saving, the proposed
// file name, and the save through the clip extraction with no margin, under the same folder rules and
// lock as a batch. Everything on whole milliseconds.
#include <QString>
#include <QStringList>
#include <QTime>

#include "clips/ClarigosUtils.h"
#include "clips/FollowingRecording.h"
#include "support/DateTime.h"

// The stretch of air the played recordings hold: from the first one's start (named in its file) for
// whole seconds, through the recording that follows it when there is one.
struct TRecordingWindow {
  TDateTime start;
  long long seconds = 0;     // to the end of the last recording, rounded down
  QString beyondLimit = {};  // why nothing past the limit is held (the recording that would follow), if known

  TDateTime Limit() const;  // start + seconds
  // The moment a time of day stands for: inside the window when the window holds that time (also when
  // the window crosses midnight), otherwise the nearest moment with that time before or after it.
  TDateTime MomentOf(QTime timeOfDay) const;
};

// From played's start to the end of the recording that follows it, or to played's end (with the reason
// nothing follows).
TRecordingWindow CoveredWindow(const TAiredRecording& played, const TFollowingRecording& following);

// Adds a line to errors for each reason the stretch cannot be saved; true when there is none.
bool CheckMarkedStretch(const TRecordingWindow& window, TDateTime start, TDateTime end, QStringList& errors);

// The name offered for the clip: the start as yyyymmddhhnnss plus the played recording's extension.
QString MarkedClipName(TDateTime start, const QString& playedFile);

// Cuts start..end of the station's recordings (root) into outFile, whose extension becomes the
// recording's. The clip's folder must be usable and outside the recordings, and is locked meanwhile; the
// clip is written under a temporary name and takes its own only when complete. Problems become lines of
// errors; true when made.
// cut is the clip extraction itself, or one that also verifies the clip.
using TClipCutter = bool (*)(QString root, QString& outFile, int margin, QStringList& errors, double duration,
                             TDateTime start);
bool SaveMarkedClip(const QString& root, QString& outFile, TDateTime start, TDateTime end,
                    QStringList& errors, TClipCutter cut = ObtenerClarigoOyentor);

struct TMarkedStretch {
  QString recordingsRoot;  // the station's recordings root
  QString playedFile;      // the recording being played
  TRecordingWindow window;
  TDateTime start, end;  // what the time editors stand for
  TClipCutter cut = ObtenerClarigoOyentor;
};

struct TMarkedClipResult {
  QString clip;        // the clip written (empty when none was)
  QStringList errors;  // why not, when the stretch was refused or the cut failed
  bool Made() const { return !clip.isEmpty(); }
};

// "Generar archivo" of the clip player: checks the stretch (the reasons offered through the error-list
// prompt), asks where to save it, saves it, and says "El clarigo fué generado exitosamente." or offers
// the errors. Answers what came of it; nothing when the user chose no file.
TMarkedClipResult GenerarClarigoMarcado(const TMarkedStretch& stretch);
