#include "audio/engine/AudioOutput.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QIODevice>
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

// What QAudioSink pulls from: the channel's PCM with the volume applied.
class TChannelReader final : public QIODevice {
 public:
  explicit TChannelReader(std::shared_ptr<TAudioChannel> channel, QObject* parent)
      : QIODevice(parent), channel_(std::move(channel)) {}
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return ended_ ? 0 : 1 << 20; }
  bool Ended() const { return ended_; }
  std::function<qint64()> bufferedBytes;

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (ended_) return 0;
    const int frameBytes = channel_->BytesPerFrame();
    const int length = static_cast<int>(std::min<qint64>(maxSize, 1 << 20) / frameBytes * frameBytes);
    const TAudioChannel::TRender rendered = channel_->Render(data, length, true);
    ended_ = rendered.ended;
    if (bufferedBytes) channel_->SetOutputLatencyBytes(bufferedBytes());
    return rendered.bytes;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  std::shared_ptr<TAudioChannel> channel_;
  bool ended_ = false;
};

class TSinkOutput final : public TChannelOutput {
 public:
  TSinkOutput(std::shared_ptr<TAudioChannel> channel, const QAudioDevice& device)
      : TChannelOutput(std::move(channel)), device_(device) {}
  bool Start() override {
    QAudioFormat format;
    format.setSampleRate(channel_->SampleRate());
    format.setChannelCount(channel_->Channels());
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device_.isFormatSupported(format)) return false;
    sink_ = new QAudioSink(device_, format, this);
    reader_ = new TChannelReader(channel_, this);
    reader_->bufferedBytes = [this] { return sink_->bufferSize() - sink_->bytesFree(); };
    reader_->open(QIODevice::ReadOnly);
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
      if (state == QAudio::IdleState && reader_->Ended()) Finish();
    });
    sink_->start(reader_);
    return sink_->error() == QAudio::NoError;
  }
  void Pause() override { sink_->suspend(); }
  void Resume() override { sink_->resume(); }
  void Stop() override {
    stopped_ = true;
    if (sink_) sink_->stop();
  }

 private:
  QAudioDevice device_;
  QAudioSink* sink_ = nullptr;
  TChannelReader* reader_ = nullptr;
};
}  // namespace

TChannelOutput* TChannelOutput::Create(std::shared_ptr<TAudioChannel> channel, const QAudioDevice* device) {
  if (device) return new TSinkOutput(std::move(channel), *device);
  return new TNoSoundOutput(std::move(channel));
}

void TChannelOutput::Finish() {
  if (stopped_) return;
  Stop();
  channel_->SetOutputLatencyBytes(0);
  channel_->SetActive(Audio::kActiveStopped);
  channel_->FireEnd();
  deleteLater();
}
