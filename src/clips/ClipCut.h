#pragma once
// One proof clip cut out of the air recordings with the splitter: finds the recordings that hold its
// first and last second, checks their lengths, joins two of them when the clip crosses an hour, cuts the
// stretch to a temporary name beside the clip and renames it over the clip only when it is complete and
// checked, so an earlier clip of that name is never lost and a half-made one never carries the name.
// All state of a cut lives in its object, so that cuts can run side by side.
#include <QString>
#include <QStringList>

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

  // Once the clip is made: the moment its first sample aired, the window the splitter was asked for
  // (whole seconds), and the recordings it was cut from.
  TDateTime ClipStart() const;
  long long ClipLengthMs() const;
  QStringList Recordings() const;
  // The splitter's warnings ("clarigos-split: aviso: " lines, without that prefix) of the steps that
  // succeeded, for instance a join it could not make seamless.
  const QStringList& Warnings() const { return warnings_; }

 private:
  bool CheckInputs(QStringList& errors);
  bool FindRecordings(QStringList& errors);
  bool CheckRecordings(QStringList& errors);
  bool Join(QStringList& errors);
  bool Cut(QStringList& errors);
  // Runs one splitter step for output; adds the line for a child that could not start or hung.
  bool RunStep(const QString& step, const QStringList& arguments, const QString& output, TSplitterRun& run,
               QStringList& errors);
  bool CompleteClip(const QString& file) const;
  void KeepWarnings(const TSplitterRun& run);

  TClipRequest request_;
  TSplitterLimits limits_;
  QString exePath_, splitParams_, catParams_;
  QString monthFolder_;
  TClipSpan span_;
  QString file1_, file2_;
  TDateTime start1_, start2_;
  TClipOffsets offsets_;
  double seconds1_ = 0.0, seconds2_ = 0.0;  // lengths of the two recordings
  QString source_;                          // the recording the clip is cut from
  QString joined_;                          // the joined recording, when the clip crosses an hour
  QString temporary_;                       // where the splitter writes the clip
  QStringList warnings_;
  bool stopped_ = false;
};
