/*
 * Runs a channel on the no-sound device: a 10 ms timer renders into a scratch buffer, and then
 * discards, as many whole frames as wall-clock time has earned since the last tick. Pause settles
 * what is owed before stopping the timer, and Resume restarts the clock. At the stream's end,
 * Finish stops the output, marks the channel stopped, fires its end syncs and schedules deletion.
 */
#include "audio/engine/AudioOutput.h"

#include <QElapsedTimer>
#include <QTimer>
#include <cmath>
#include <vector>

namespace {
constexpr int kTickMs = 10;

// Consumes the stream at its own rate with nothing heard.
class TNoSoundOutput final : public TChannelOutput {
 public:
  explicit TNoSoundOutput(std::shared_ptr<TAudioChannel> channel) : TChannelOutput(std::move(channel)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &TNoSoundOutput::Tick);
    // About a tenth of a second plus 64 bytes: 44100 Hz stereo gives 44100 * 4 / 10 + 64 = 17704
    // bytes.
    scratch_.resize(static_cast<size_t>(channel_->SampleRate()) * channel_->BytesPerFrame() / 10 + 64);
  }
  bool Start() override {
    Resume();
    return true;
  }
  void Pause() override {
    Tick();
    timer_.stop();
  }
  void Resume() override {
    clock_.start();
    timer_.start();
  }
  void Stop() override {
    stopped_ = true;
    timer_.stop();
  }

 private:
  void Tick() {
    if (stopped_) return;
    const double byteRate = static_cast<double>(channel_->SampleRate()) * channel_->BytesPerFrame();
    owedBytes_ += clock_.nsecsElapsed() * 1e-9 * byteRate;
    clock_.restart();
    const int frameBytes = channel_->BytesPerFrame();
    // Fractions carry over: 10.2 ms at 176400 bytes/s owes 1799.28 bytes, so 1796 (449 frames)
    // render and 3.28 wait.
    int64_t bytes = static_cast<int64_t>(owedBytes_ / frameBytes) * frameBytes;
    owedBytes_ -= static_cast<double>(bytes);
    while (bytes > 0 && !stopped_) {
      const int chunk = static_cast<int>(
          std::min<int64_t>(bytes, static_cast<int64_t>(scratch_.size()) / frameBytes * frameBytes));
      const TAudioChannel::TRender rendered = channel_->Render(scratch_.data(), chunk, false);
      bytes -= rendered.bytes;
      if (rendered.ended) {
        Finish();
        return;
      }
    }
  }

  QTimer timer_;
  QElapsedTimer clock_;
  double owedBytes_ = 0;
  std::vector<char> scratch_;
};

}  // namespace

TChannelOutput* CreateNoSoundOutput(std::shared_ptr<TAudioChannel> channel) {
  return new TNoSoundOutput(std::move(channel));
}

void TChannelOutput::Finish() {
  // Finish does nothing once the output is stopped, so the end syncs fire at most once.
  if (stopped_) return;
  Stop();
  channel_->SetOutputLatencyBytes(0);
  channel_->SetActive(Audio::kActiveStopped);
  channel_->FireEnd();
  deleteLater();
}
