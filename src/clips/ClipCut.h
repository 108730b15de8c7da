#pragma once
// One proof clip cut out of the air recordings with the splitter: finds the recordings that hold its
// first and last second and every one between them, checks their lengths and that each follows the one
// before it, and makes the clip under a temporary name beside it, renamed over the clip only when it is
// complete and checked, so an earlier clip of that name is never lost and a half-made one never carries
// the name. Inside one recording the clip is one cut. Across recordings each recording's stretch is cut
// first (into the temporary folder), the stretches are joined one after the other, and the clip is cut
// out of the joined stretches: the splitter then works on the clip's minutes rather than on whole hours,
// and a stretch it must encode again (HE-AAC) stays short. All state of a cut lives in its object, so
// that cuts can run side by side.
#include <QString>
#include <QStringList>
#include <vector>

#include "clips/ClipBounds.h"
#include "clips/SplitterProcess.h"
#include "support/DateTime.h"

struct TClipRequest {
  QString root;           // the station's recordings root
  QString outFile;        // the clip's path; its extension becomes the recording's
  int margin = 0;         // whole seconds before and after the item
  double duration = 0.0;  // time on air, a fraction of a day
  TDateTime start;        // start on air
};

class TClipCut {
 public:
  explicit TClipCut(TClipRequest request, TSplitterLimits limits = {});
  ~TClipCut();  // removes the scratch files the cut still owns
  TClipCut(const TClipCut&) = delete;
  TClipCut& operator=(const TClipCut&) = delete;

  // Makes the clip; every problem becomes a line of errors. True when the clip was made. A stop ends
  // the cut without an error line (Stopped() tells).
  bool Run(QStringList& errors);

  const QString& OutFile() const { return request_.outFile; }
  bool Stopped() const { return stopped_; }
  // What the splitter warned of in the steps that succeeded (a join it could not make gapless), each
  // line without the splitter's "clarigos-split: aviso: ".
  const QStringList& Warnings() const { return warnings_; }
  // What the splitter noted of how it made the clip (audio it encoded again), each line without its
  // "clarigos-split: nota: ".
  const QStringList& Notes() const { return notes_; }

  // Once the clip is made: the moment its first sample aired, its length (the window the splitter was
  // asked for, as the recordings hold it), and the recordings it was cut from.
  TDateTime ClipStart() const;
  long long ClipLengthMs() const;
  QStringList Recordings() const;

 private:
  struct TRecording {
    QString file;
    TDateTime start;
    double seconds = 0.0;  // its length
    long long EndMs() const;
  };

  bool CheckInputs(QStringList& errors);
  bool FindRecordings(QStringList& errors);
  bool CheckRecordings(QStringList& errors);
  // Whether the recording that holds the clip's end is long enough for it; false with the error line.
  bool HoldsTheEnd(const TRecording& last, QStringList& errors);
  // The recording that follows `current` on the air (at the latest `last`, the one that holds the clip's
  // end), measured; false, with the error line naming the recordings around it, at a gap.
  bool FollowingRecording(const TRecording& current, const TRecording& last, TRecording& next,
                          QStringList& errors);
  bool Cut(QStringList& errors);
  // Across recordings: the stretches cut, joined and the clip cut out of them; the scratch files go.
  bool CutAndJoin(QStringList& errors);
  bool CutStretchesAndJoin(QStringList& errors);
  // Removes the stretches and joins of the temporary folder (kept in debug mode, to be looked at).
  void RemoveScratch();
  // One cut of `source` (whole seconds) into output; true when the splitter made it.
  bool CutStretch(const QString& source, const QString& tiempos, const QString& output, QStringList& errors);
  // Joins last onto first into output; true when the splitter made it.
  bool JoinStretches(const QString& first, const QString& last, const QString& output, QStringList& errors);
  // Runs one splitter step for output; adds the line for a child that could not start or hung, and
  // keeps the warnings of a step that succeeded.
  bool RunStep(const QString& step, const QStringList& arguments, const QString& output, TSplitterRun& run,
               QStringList& errors);
  bool CompleteClip(const QString& file) const;
  bool PlaceClip(QStringList& errors);
  QString ScratchName();

  TClipRequest request_;
  TSplitterLimits limits_;
  QString exePath_, splitParams_, catParams_;
  QString monthFolder_;
  TClipSpan span_;
  std::vector<TRecording> recordings_;  // in air order: the first holds the clip's start, the last its end
  TClipOffsets offsets_;
  QStringList scratch_;  // the stretches and joins in the temporary folder
  QString temporary_;    // where the splitter writes the clip
  QStringList warnings_;
  QStringList notes_;
  bool stopped_ = false;
};
