#pragma once
// The cue search: the length of a recording's quiet tail, found by reading backwards from the end in
// one-second blocks and stopping at the first sample at or above the threshold. TDecodeThread runs it
// in the background for the player.
#include <QString>
#include <QThread>
#include <functional>

struct TCueSearchResult {
  bool completed = false;  // false when stopped on request (nothing to hand over)
  double cue = 0;          // seconds of quiet tail, one decimal; 0 below 0.1 s
  int blocksRead = 0;
};

// Opens its own decoding stream on the no-sound device. Stops (not completed) as soon as
// stopRequested answers true.
TCueSearchResult SearchCue(const QString& fileName, int cueLevel,
                           const std::function<bool()>& stopRequested = {});

class TDecodeThread : public QThread {
  Q_OBJECT
 public:
  TDecodeThread(const QString& fileName, int cueLevel, QObject* parent = nullptr);

 signals:
  // Emitted from the thread when the search completed; never after a stop request.
  void CueFound(double cue);

 protected:
  void run() override;

 private:
  const QString fileName_;
  const int cueLevel_;
};
