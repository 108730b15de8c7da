/*
 * Implements a handle-based audio API over a single process-wide TEngine, which holds the channel
 * map, the set of initialised devices and the optional real sound outputs under one mutex. Errors
 * are returned through thread-local state: each call sets threadError, and ErrorGetCode reads it
 * back on the same thread. Channels are held as shared_ptrs that are looked up under the lock and
 * then used outside it, so a channel erased by StreamFree stays alive for a call that already
 * holds it. Outputs are created, paused and destroyed only on a dedicated engine thread, reached
 * through RunOnEngine, which blocks the caller until the work is done.
 */
#include "audio/engine/AudioEngine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <map>
#include <mutex>
#include <set>

#include "audio/engine/AudioChannel.h"
#include "audio/engine/AudioOutput.h"
#include "audio/engine/SoundDevices.h"
#include "support/DebugLog.h"

namespace Audio {
namespace {
thread_local TError threadError = kOk;
thread_local QString threadErrorText;
// The device a thread chose through Init or SetDevice; GetDevice falls back to the last
// initialised device when this one is unset or no longer initialised.
thread_local int threadDevice = -1;  // -1: the thread has not chosen one

bool Fail(TError code) {
  threadError = code;
  return false;
}
bool Succeed() {
  threadError = kOk;
  return true;
}

bool NoSoundForced() {
  // Any non-empty value except "0" forces the no-sound device.
  const QByteArray value = qgetenv("CLARIGOS_NO_SOUND");
  return !value.isEmpty() && value != "0";
}

// Process-wide state. Channels are shared with their outputs, which live on the engine thread.
class TEngine {
 public:
  static TEngine& Instance() {
    static TEngine* engine = new TEngine;  // lives until Free; outlives static destructors
    return *engine;
  }

  std::mutex lock;
  std::map<THandle, std::shared_ptr<TAudioChannel>> channels;
  std::set<int> devices;
  std::unique_ptr<TSoundDevices> sound;  // the real outputs, when a program installed them
  int outputs = 0;                       // how many the last listing found
  int lastDevice = -1;
  // Channels and syncs draw from this one counter, so their handles never collide; 0 is never
  // issued and serves as the failure return.
  THandle nextHandle = 1;

  THandle NewHandle() { return nextHandle++; }

  // On a miss this sets kErrorHandle; on a hit threadError is left alone, so every caller sets its
  // own result.
  std::shared_ptr<TAudioChannel> Find(THandle handle) {
    std::lock_guard guard(lock);
    const auto it = channels.find(handle);
    if (it == channels.end()) {
      threadError = kErrorHandle;
      return nullptr;
    }
    return it->second;
  }

  // Runs work on the engine thread and waits for it. The engine thread never waits on another
  // thread, so this cannot deadlock.
  void RunOnEngine(const std::function<void()>& work) { RunOn(Context(), work); }

  // Outputs are made on the engine thread only: none exists before it starts.
  bool Started() {
    std::lock_guard guard(threadLock_);
    return context_ != nullptr;
  }

  // On the engine thread the work runs inline, because a blocking queued call to the caller's own
  // thread would never return; this also lets sync procs fired from Render use the API.
  void RunOn(QObject* context, const std::function<void()>& work) {
    if (QThread::currentThread() == context->thread())
      work();
    else
      QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
  }

  // Outputs by channel; touched only on the engine thread.
  std::map<THandle, QPointer<TChannelOutput>> playing;

  // Stop runs at once while deletion is deferred to the engine thread's event loop; the map entry
  // is erased either way.
  void DropOutput(THandle handle) {
    const auto it = playing.find(handle);
    if (it == playing.end()) return;
    if (it->second) {
      it->second->Stop();
      it->second->deleteLater();
    }
    playing.erase(it);
  }

  void Shutdown() {
    if (!thread_) return;
    // Here outputs are stopped and deleted immediately on the engine thread, before the thread
    // itself is stopped.
    RunOnEngine([this] {
      for (auto& entry : playing)
        if (entry.second) {
          entry.second->Stop();
          delete entry.second.data();
        }
      playing.clear();
    });
    // The thread is quit and joined before its context object is deleted, so nothing on it can
    // still be using context_.
    thread_->quit();
    thread_->wait();
    delete context_;
    delete thread_;
    context_ = nullptr;
    thread_ = nullptr;
  }

 private:
  // The first call starts the engine thread. Free is registered to run when the QCoreApplication
  // is torn down, but only if an application exists at that moment.
  QObject* Context() {
    std::lock_guard guard(threadLock_);
    if (!thread_) {
      thread_ = new QThread;
      thread_->setObjectName(QStringLiteral("audio engine"));
      context_ = new QObject;
      context_->moveToThread(thread_);
      thread_->start();
      if (QCoreApplication::instance()) qAddPostRoutine([] { Free(); });
    }
    return context_;
  }

  std::mutex threadLock_;
  QThread* thread_ = nullptr;
  QObject* context_ = nullptr;
};

int ResolveDefaultDevice(TEngine& engine) {
  // With no listed outputs this returns the no-sound device without dereferencing sound; a
  // negative default index selects device 1, and default index 2 selects device 3.
  if (NoSoundForced() || engine.outputs == 0) return kNoSoundDevice;
  const int index = engine.sound->DefaultIndex();
  return index < 0 ? 1 : index + 1;
}

// The listed output a device plays through; -1 for the no-sound device.
int OutputIndex(const TEngine& engine, int device) {
  // Devices are numbered from 1: with three outputs, device 2 maps to index 1, while device 4 or
  // the no-sound device maps to -1.
  return device > 0 && device <= engine.outputs ? device - 1 : -1;
}
}  // namespace

// Frequency and flags are ignored. Outputs are listed lazily, once, and only when a real device
// may be needed; a device number beyond that listing is refused.
bool Init(int device, int /*frequency*/, uint32_t /*flags*/) {
  TEngine& engine = TEngine::Instance();
  if (device < kDefaultDevice) return Fail(kErrorDevice);
  std::lock_guard guard(engine.lock);
  if (device != kNoSoundDevice && engine.outputs == 0 && engine.sound && !NoSoundForced())
    engine.outputs = engine.sound->Refresh();
  const int resolved = device == kDefaultDevice ? ResolveDefaultDevice(engine) : device;
  if (resolved > engine.outputs) return Fail(kErrorDevice);
  // The thread's device and lastDevice are set before the duplicate check, so a second Init of the
  // same device still selects it for this thread while returning kErrorAlready.
  threadDevice = resolved;
  engine.lastDevice = resolved;
  if (!engine.devices.insert(resolved).second) return Fail(kErrorAlready);
  return Succeed();
}

int GetDevice() {
  TEngine& engine = TEngine::Instance();
  std::lock_guard guard(engine.lock);
  const int device =
      threadDevice >= 0 && engine.devices.count(threadDevice) ? threadDevice : engine.lastDevice;
  if (device < 0) {
    threadError = kErrorInit;
    return -1;
  }
  threadError = kOk;
  return device;
}

bool SetDevice(int device) {
  TEngine& engine = TEngine::Instance();
  std::lock_guard guard(engine.lock);
  // Only a device already initialised through Init can be selected.
  if (!engine.devices.count(device)) return Fail(kErrorInit);
  threadDevice = device;
  return Succeed();
}

int DeviceCount() {
  TEngine& engine = TEngine::Instance();
  std::lock_guard guard(engine.lock);
  return engine.outputs;
}

void InstallSoundDevices(std::unique_ptr<TSoundDevices> devices) {
  TEngine& engine = TEngine::Instance();
  std::lock_guard guard(engine.lock);
  engine.sound = std::move(devices);
  // Resetting the count makes the next Init list the outputs of the new set.
  engine.outputs = 0;
}

// Outputs and the engine thread are shut down before the channels are dropped. Only the calling
// thread's device is reset; other threads fall back through GetDevice, which checks the now empty
// device set.
bool Free() {
  TEngine& engine = TEngine::Instance();
  engine.Shutdown();
  std::lock_guard guard(engine.lock);
  engine.channels.clear();
  engine.devices.clear();
  engine.lastDevice = -1;
  threadDevice = -1;
  return Succeed();
}

// Plug-ins are never supported: this always logs, returns 0 and sets kErrorFileForm.
THandle PluginLoad(const QString& fileName, uint32_t /*flags*/) {
  WriteLog(QStringLiteral("AudioEngine.PluginLoad: %1 is not a plug-in of this engine").arg(fileName), -1,
           true, true);
  threadError = kErrorFileForm;
  return 0;
}

bool PluginFree(THandle /*plugin*/) { return Succeed(); }

TError ErrorGetCode() { return threadError; }
QString ErrorGetText() { return threadErrorText; }

// The device is fixed when the stream is created, and the file is opened without holding the
// engine lock; the lock is only taken to register the handle.
THandle StreamCreateFile(const QString& path, uint32_t flags) {
  const int device = GetDevice();
  if (device < 0) return 0;
  TError error = kOk;
  threadErrorText.clear();
  auto decoder = TAudioDecoder::Open(path, (flags & kSampleMono) != 0, error, threadErrorText);
  if (!decoder) {
    threadError = error;
    return 0;
  }
  TEngine& engine = TEngine::Instance();
  std::lock_guard guard(engine.lock);
  const THandle handle = engine.NewHandle();
  engine.channels[handle] = std::make_shared<TAudioChannel>(handle, std::move(decoder), flags, device);
  threadError = kOk;
  return handle;
}

// The output is stopped before the handle is erased. ChannelStop's result is ignored, since it
// refuses decode-only streams, which have nothing to stop.
bool StreamFree(THandle channel) {
  if (!TEngine::Instance().Find(channel)) return false;
  ChannelStop(channel);
  TEngine& engine = TEngine::Instance();
  std::lock_guard guard(engine.lock);
  engine.channels.erase(channel);
  return Succeed();
}

// Nothing is rendered here; only the handle and the stream kind are checked.
bool ChannelUpdate(THandle channel, int /*length*/) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return false;
  if (c->IsDecodeOnly()) return Fail(kErrorNotAvail);
  return Succeed();
}

int64_t ChannelGetLength(THandle channel) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return -1;
  threadError = kOk;
  return c->LengthBytes();
}

int64_t ChannelGetPosition(THandle channel) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return -1;
  threadError = kOk;
  return c->PositionBytes();
}

bool ChannelSetPosition(THandle channel, int64_t position) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return false;
  // A position equal to the length is accepted, matching the decoder's [0, length] range.
  if (position < 0 || position > c->LengthBytes() || !c->SetPositionBytes(position))
    return Fail(kErrorPosition);
  return Succeed();
}

double ChannelBytes2Seconds(THandle channel, int64_t bytes) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return -1;
  threadError = kOk;
  // Example: 192000 bytes of stereo at 48000 Hz is 192000 / 4 / 48000 = 1.0 s.
  return static_cast<double>(bytes) / c->BytesPerFrame() / c->SampleRate();
}

// Example: 1.5 s at 44100 Hz stereo gives 66150 frames, which is 264600 bytes.
int64_t ChannelSeconds2Bytes(THandle channel, double seconds) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return -1;
  threadError = kOk;
  // Truncated to a whole frame, as a byte position must be.
  return static_cast<int64_t>(seconds * c->SampleRate()) * c->BytesPerFrame();
}

// Only decode-only streams can be pulled by the caller; every negative read, including a decoding
// failure, is reported as kErrorEnded.
int ChannelGetData(THandle channel, void* buffer, int length) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return -1;
  if (!c->IsDecodeOnly()) {
    threadError = kErrorNotAvail;
    return -1;
  }
  const int got = c->GetData(buffer, length);
  threadError = got < 0 ? kErrorEnded : kOk;
  return got;
}

int ChannelGetFrequency(THandle channel) {
  const auto c = TEngine::Instance().Find(channel);
  return c ? c->SampleRate() : 0;
}

int ChannelGetChannels(THandle channel) {
  const auto c = TEngine::Instance().Find(channel);
  return c ? c->Channels() : 0;
}

bool ChannelPlay(THandle channel, bool restart) {
  TEngine& engine = TEngine::Instance();
  const auto c = engine.Find(channel);
  if (!c) return false;
  if (c->IsDecodeOnly()) return Fail(kErrorDecode);
  // A paused stream resumes where it was, while a stopped stream that has reached its end starts
  // again from 0.
  if (restart || (c->Active() != kActivePaused && c->AtEnd())) c->SetPositionBytes(0);
  int outputIndex = -1;
  {
    std::lock_guard guard(engine.lock);
    // The device's output index is read under the engine lock because outputs can change through
    // Init.
    outputIndex = OutputIndex(engine, c->Device());
  }
  bool started = true;
  engine.RunOnEngine([&] {
    auto& output = engine.playing[channel];
    // A paused output is resumed and a missing or stopped one is replaced by a new output; a
    // stream already playing keeps its output and is only marked playing.
    if (output && c->Active() == kActivePaused) {
      output->Resume();
    } else if (!output || c->Active() == kActiveStopped) {
      engine.DropOutput(channel);
      TChannelOutput* created =
          outputIndex < 0 ? CreateNoSoundOutput(c) : engine.sound->CreateOutput(c, outputIndex);
      if (!created->Start()) {
        delete created;
        started = false;
        return;
      }
      engine.playing[channel] = created;
    }
    c->SetActive(kActivePlaying);
  });
  // Start refused by the device: the new output was already deleted on the engine thread and the
  // stream is not marked playing.
  if (!started) {
    WriteLog(
        QStringLiteral("AudioEngine.ChannelPlay: the output device %1 refused the stream").arg(c->Device()));
    return Fail(kErrorStart);
  }
  return Succeed();
}

bool ChannelPause(THandle channel) {
  TEngine& engine = TEngine::Instance();
  const auto c = engine.Find(channel);
  if (!c) return false;
  // Only a playing stream can be paused; its level is cleared so that no stale peak remains.
  if (c->Active() != kActivePlaying) return Fail(kErrorNoPlay);
  engine.RunOnEngine([&] {
    const auto it = engine.playing.find(channel);
    if (it != engine.playing.end() && it->second) it->second->Pause();
    c->SetActive(kActivePaused);
    c->ClearLevel();
  });
  return Succeed();
}

bool ChannelStop(THandle channel) {
  TEngine& engine = TEngine::Instance();
  const auto c = engine.Find(channel);
  if (!c) return false;
  if (c->IsDecodeOnly()) return Fail(kErrorDecode);
  // Stopping does not rewind; clearing the latency makes the reported position the decoder's
  // position.
  const auto stopped = [&] {
    c->SetActive(kActiveStopped);
    c->ClearLevel();
    c->SetOutputLatencyBytes(0);
  };
  // A stream that never played (a duration read) does not start the engine thread just to stop.
  if (!engine.Started()) {
    stopped();
    return Succeed();
  }
  engine.RunOnEngine([&] {
    engine.DropOutput(channel);
    stopped();
  });
  return Succeed();
}

TActive ChannelIsActive(THandle channel) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return kActiveStopped;
  threadError = kOk;
  return c->Active();
}

// The new flags are widened to int64 so that -1 can signal a bad handle.
int64_t ChannelFlags(THandle channel, uint32_t flags, uint32_t mask) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return -1;
  threadError = kOk;
  return c->SetFlags(flags, mask);
}

int ChannelGetDevice(THandle channel) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return -1;
  threadError = kOk;
  return c->Device();
}

// Volume is the only supported attribute; any other attribute fails with kErrorIllType.
bool ChannelSetAttribute(THandle channel, int attribute, float value) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return false;
  if (attribute != kAttribVolume) return Fail(kErrorIllType);
  c->SetVolume(value);
  return Succeed();
}

bool ChannelGetAttribute(THandle channel, int attribute, float& value) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return false;
  if (attribute != kAttribVolume) return Fail(kErrorIllType);
  value = c->Volume();
  return Succeed();
}

bool ChannelSlideAttribute(THandle channel, int attribute, float value, int timeMs) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return false;
  if (attribute != kAttribVolume) return Fail(kErrorIllType);
  c->SlideVolume(value, timeMs);
  return Succeed();
}

bool ChannelIsSliding(THandle channel, int attribute) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return false;
  threadError = kOk;
  return attribute == kAttribVolume && c->IsSliding();
}

// 0xFFFFFFFF signals a bad handle or a decode-only stream; a stream that is not playing reports 0
// with kErrorNoPlay.
uint32_t ChannelGetLevel(THandle channel) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return 0xFFFFFFFFu;
  if (c->IsDecodeOnly()) {
    threadError = kErrorNotAvail;
    return 0xFFFFFFFFu;
  }
  if (c->Active() != kActivePlaying) {
    threadError = kErrorNoPlay;
    return 0;
  }
  threadError = kOk;
  return c->Level();
}

THandle ChannelSetSync(THandle channel, int type, int64_t param, TSyncProc proc) {
  TEngine& engine = TEngine::Instance();
  const auto c = engine.Find(channel);
  if (!c) return 0;
  // Only position, end and slide syncs are accepted; param is used only for position syncs, as a
  // byte position.
  if (type != kSyncPos && type != kSyncEnd && type != kSyncSlide) {
    threadError = kErrorIllType;
    return 0;
  }
  THandle sync = 0;
  {
    std::lock_guard guard(engine.lock);
    sync = engine.NewHandle();
  }
  threadError = kOk;
  return c->AddSync(sync, type, param, std::move(proc));
}

bool ChannelRemoveSync(THandle channel, THandle sync) {
  const auto c = TEngine::Instance().Find(channel);
  if (!c) return false;
  // An unknown sync handle, or one that belongs to another channel, fails with kErrorHandle.
  if (!c->RemoveSync(sync)) return Fail(kErrorHandle);
  return Succeed();
}
}  // namespace Audio
