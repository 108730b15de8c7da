#pragma once
// Where a playing channel's PCM goes, living on the engine thread: the no-sound device consumes it in
// real time, a real device plays it (SoundDevices.h). When the stream ends the output fires the end
// syncs, marks the channel stopped and deletes itself.
#include <QObject>
#include <memory>

#include "audio/engine/AudioChannel.h"

class TChannelOutput : public QObject {
  Q_OBJECT
 public:
  ~TChannelOutput() override = default;

  virtual bool Start() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Stops at once without firing anything; the engine deletes the output afterwards.
  virtual void Stop() = 0;

 protected:
  explicit TChannelOutput(std::shared_ptr<TAudioChannel> channel) : channel_(std::move(channel)) {}
  // The last byte was played: fire the end syncs unless stopped meanwhile.
  void Finish();

  std::shared_ptr<TAudioChannel> channel_;
  bool stopped_ = false;
};

// The no-sound device's output: it consumes the stream at its own rate with nothing heard.
TChannelOutput* CreateNoSoundOutput(std::shared_ptr<TAudioChannel> channel);
