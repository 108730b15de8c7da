/*
 * Plays audio channels on the system's outputs through Qt Multimedia. TSystemSoundDevices lists
 * the outputs on Refresh and creates a TSinkOutput for a chosen index. Start on that output opens
 * a QAudioSink in 16-bit integer PCM at the channel's rate and channel count, then hands it a
 * TChannelReader for the sink to pull bytes from. After each pull the reader reports the sink's
 * buffered bytes to the channel as output latency. The output calls Finish once the channel has
 * ended and the sink has gone idle.
 */
#include "audio/sound/SystemSoundDevices.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QList>
#include <QMediaDevices>
#include <functional>

#include "audio/engine/AudioOutput.h"

namespace {
// What QAudioSink pulls from: the channel's PCM with the volume applied.
class TChannelReader final : public QIODevice {
 public:
  explicit TChannelReader(std::shared_ptr<TAudioChannel> channel, QObject* parent)
      : QIODevice(parent), channel_(std::move(channel)) {}
  bool isSequential() const override { return true; }
  // While the channel has not ended, this claims 1 MiB so that the sink keeps pulling; after the
  // end it returns 0.
  qint64 bytesAvailable() const override { return ended_ ? 0 : 1 << 20; }
  bool Ended() const { return ended_; }
  std::function<qint64()> bufferedBytes;

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    if (ended_) return 0;
    const int frameBytes = channel_->BytesPerFrame();
    // Caps the read at 1 MiB and rounds it down to whole frames. For example, maxSize 1000 with
    // 6-byte frames gives 996.
    const int length = static_cast<int>(std::min<qint64>(maxSize, 1 << 20) / frameBytes * frameBytes);
    const TAudioChannel::TRender rendered = channel_->Render(data, length, true);
    ended_ = rendered.ended;
    if (bufferedBytes) channel_->SetOutputLatencyBytes(bufferedBytes());
    return rendered.bytes;
  }
  // The device is read-only, so any write fails.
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
    // Bytes the sink holds that have not been played yet, which is buffer size minus free space.
    reader_->bufferedBytes = [this] { return sink_->bufferSize() - sink_->bytesFree(); };
    reader_->open(QIODevice::ReadOnly);
    connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
      // Being idle alone can mean a momentary underrun, so Finish also waits for the reader to
      // have seen the channel's end.
      if (state == QAudio::IdleState && reader_->Ended()) Finish();
    });
    sink_->start(reader_);
    // start can fail after the format check passes; that failure shows up only through error().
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

class TSystemSoundDevices final : public TSoundDevices {
 public:
  int Refresh() override {
    outputs_ = QMediaDevices::audioOutputs();
    return static_cast<int>(outputs_.size());
  }
  int DefaultIndex() const override {
    // This gives -1 when the default output is not in the list from the last Refresh.
    return static_cast<int>(outputs_.indexOf(QMediaDevices::defaultAudioOutput()));
  }
  TChannelOutput* CreateOutput(std::shared_ptr<TAudioChannel> channel, int index) override {
    // index must lie within the list from the last Refresh.
    return new TSinkOutput(std::move(channel), outputs_.at(index));
  }

 private:
  QList<QAudioDevice> outputs_;
};
}  // namespace

void InstallSystemSoundDevices() { Audio::InstallSoundDevices(std::make_unique<TSystemSoundDevices>()); }
