/*
 * Drives one engine stream through open, play, pause and stop, and keeps a linked progress view
 * and level meters in step through the timer. Engine syncs for the cue point, slide end and file
 * end hand their work to PostForStream, which runs it later on the UI thread only while the same
 * stream is still open. Play reopens the file when the stream sits on a device other than the
 * chosen one. Cue searches and waveform samplings report through signals from worker threads and
 * are tracked so the destructor can interrupt and await them.
 */
#include "audio/MvkDXPlayer.h"

#include <QFileInfo>
#include <algorithm>

#include "audio/AudioPlugins.h"
#include "audio/AudioUtils.h"
#include "audio/CueSearch.h"
#include "audio/PlayerViews.h"
#include "audio/WaveSampling.h"
#include "audio/engine/AudioEngine.h"
#include "support/DebugLog.h"

TMvkDXPlayer::TMvkDXPlayer(QObject* owner) : QObject(owner) {
  // Runs on every construction, but only the first call loads the plug-ins.
  CargarPluginsBASS();
  timer_.setInterval(kTimerIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &TMvkDXPlayer::TimerTick);
}

TMvkDXPlayer::~TMvkDXPlayer() {
  if (IsPlaying()) Stop();
  timer_.stop();
  for (const QPointer<QThread>& worker : workers_)
    if (worker) worker->requestInterruption();
  // Waiting is short (workers check the request between samples) and guarantees that no worker
  // outlives the player it reports to.
  for (const QPointer<QThread>& worker : workers_)
    if (worker) worker->wait();
  FreeStream();
  // A view that has been linked to another player meanwhile is left alone.
  if (progress_ && progress_->Player() == this) progress_->SetPlayer(nullptr);
}

void TMvkDXPlayer::InitDevice() {
  Audio::Init(audioDeviceIndex_, Audio::kDefaultFrequency, 0);
  // The default device's real number is stored, so Play's comparison with ChannelGetDevice can
  // match.
  if (audioDeviceIndex_ == Audio::kDefaultDevice) audioDeviceIndex_ = Audio::GetDevice();
  initializedDevice_ = audioDeviceIndex_;
}

void TMvkDXPlayer::FreeStream() {
  if (!stream_) return;
  Audio::StreamFree(stream_);
  stream_ = 0;
  // The cue sync belonged to the freed stream, so its handle is dropped too.
  cueSync_ = 0;
}

void TMvkDXPlayer::PostForStream(Audio::THandle channel, std::function<void()> work) {
  // With this as context, the queued call is dropped if the player is destroyed before it runs.
  QMetaObject::invokeMethod(
      this,
      [this, channel, work = std::move(work)] {
        // Comparing handles discards work from a stream that Open has since replaced.
        if (stream_ == channel) work();
      },
      Qt::QueuedConnection);
}

void TMvkDXPlayer::Open(const QString& path) {
  const QString previous = fileName_;
  fileName_ = path;
  error_.clear();
  if (initializedDevice_ < 0) InitDevice();
  // The cue sync is removed while the old stream still exists, before FreeStream.
  SetCue(0);
  FreeStream();

  // A missing file keeps its captions and path; only an empty path clears them.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    if (!path.isEmpty()) {
      error_ = QStringLiteral("El archivo ") + path + QStringLiteral(" no existe");
    } else {
      error_ = QStringLiteral("Se paso un nombre de archivo vacio al reproductor");
      fileName_.clear();
      SetCue(0);
      SetIntro(0);
      SetAudioName(QString());
      SetPerformerName(QString());
    }
    WriteLog(QStringLiteral("MvkdxPlayer.Open: ") + error_);
    return;
  }

  // Reopening the same file keeps its waveform and decoded captions.
  if (path != previous) {
    ClearWaveform();
    if (decodeFileName_) {
      const TAudioFileNameParts parts = DecodeAudioFileName(path);
      SetAudioName(parts.title);
      SetPerformerName(parts.performer);
      SetAudioCode(parts.code);
    }
  }
  cueSync_ = 0;
  // Play compares the stream's device with audioDeviceIndex_, so that device is selected before
  // the stream is created.
  if (audioDeviceIndex_ >= 0 && audioDeviceIndex_ != Audio::GetDevice()) Audio::SetDevice(audioDeviceIndex_);
  stream_ = Audio::StreamCreateFile(path, 0);
  if (!stream_) {
    const int code = Audio::ErrorGetCode();
    error_ = QStringLiteral("Ocurrió un error al abrir el archivo \"") + path + QStringLiteral("\" (") +
             BassErrorName(code) + u')';
    WriteLog(QStringLiteral("MvkdxPlayer.Open: ") + error_ + QStringLiteral(": ") + Audio::ErrorGetText());
    return;
  }

  const Audio::THandle channel = stream_;
  Audio::ChannelSetSync(channel, Audio::kSyncSlide, 0, [this](Audio::THandle, Audio::THandle c) {
    PostForStream(c, [this] {
      if (IsPlaying()) Stop();
    });
  });
  const QString logText =
      QStringLiteral("MvkdxPlayer.EndSyncproc (") + objectName() + QStringLiteral(": ") + path + u')';
  // Only logging runs in the engine callback; EndOfStream itself is deferred to the UI thread.
  Audio::ChannelSetSync(channel, Audio::kSyncEnd, 0, [this, logText](Audio::THandle, Audio::THandle c) {
    LogEnter(logText, true);
    PostForStream(c, [this, c] { EndOfStream(c); });
    LogExit(logText, true);
  });
  Audio::ChannelUpdate(channel, 0);
  // Volume 0..100 maps to 0.0..1.0, e.g. 75 to 0.75.
  Audio::ChannelSetAttribute(channel, Audio::kAttribVolume, volume_ / 100.0f);
  // Searches and sampling start only after a successful open.
  if (autoCue_) StartCueSearch();
  if (autoGetWave_) StartWaveSampling();
}

void TMvkDXPlayer::Play() {
  timer_.start();
  cueReachedFired_ = false;
  // A stream on a different device, or any stream while the index is still negative, is reopened
  // here.
  if (stream_ && (audioDeviceIndex_ < 0 || audioDeviceIndex_ != Audio::ChannelGetDevice(stream_)))
    Open(fileName_);
  if (!stream_) return;
  Audio::ChannelSetAttribute(stream_, Audio::kAttribVolume, volume_ / 100.0f);
  // Resuming from pause neither reapplies the loop flag nor emits OnPlay.
  if (Audio::ChannelIsActive(stream_) == Audio::kActivePaused) {
    Audio::ChannelPlay(stream_, false);
  } else {
    Audio::ChannelFlags(stream_, loop_ ? Audio::kSampleLoop : 0, Audio::kSampleLoop);
    // A stream that refuses to start is reported as having reached its cue.
    if (!Audio::ChannelPlay(stream_, false)) CueReached();
    emit OnPlay(this);
  }
  // Applied after starting, so playback that would begin before the cue-in point jumps to it.
  ApplyCueIn();
  UpdateCaptions();
}

// Only a stream that is actually playing pauses; any other state, stopped included, calls play
// without restart and starts the timer.
void TMvkDXPlayer::Pause() {
  if (stream_ && Audio::ChannelIsActive(stream_) == Audio::kActivePlaying) {
    Audio::ChannelPause(stream_);
    timer_.stop();
    ResetLevels();
  } else {
    if (stream_) Audio::ChannelPlay(stream_, false);
    timer_.start();
  }
}

void TMvkDXPlayer::Stop() {
  // A running volume slide is replaced by an instant one to the set volume, so the next Play is
  // not left faded.
  if (stream_ && Audio::ChannelIsSliding(stream_, Audio::kAttribVolume))
    Audio::ChannelSlideAttribute(stream_, Audio::kAttribVolume, volume_ / 100.0f, 0);
  timer_.stop();
  if (stream_) Audio::ChannelStop(stream_);
  AfterStop();
}

void TMvkDXPlayer::AfterStop() {
  if (progress_) {
    progress_->SetLeftLevel(0);
    progress_->SetRightLevel(0);
    // Each set bit clears one field; with cpPosition | cpCue (3), only position and cue are
    // cleared.
    if (clearProgressItems_ & cpPosition) progress_->SetPosition(0);
    if (clearProgressItems_ & cpCue) progress_->SetCue(0);
    if (clearProgressItems_ & cpIntro) progress_->SetIntro(0);
    if (clearProgressItems_ & cpTitle) progress_->SetTitle(QString());
    if (clearProgressItems_ & cpPerformer) progress_->SetPerformer(QString());
    if (clearProgressItems_ & cpCode) progress_->SetCode(QString());
  }
  // OnStop is emitted before the rewind, while StoppedAtEnd still reflects the cause.
  emit OnStop(this);
  ResetLevels();
  SetPosition(0);
}

void TMvkDXPlayer::ResetLevels() {
  if (progress_) {
    progress_->SetLeftLevel(0);
    progress_->SetRightLevel(0);
  }
  if (levelLeft_) levelLeft_->SetLevel(0);
  if (levelRight_) levelRight_->SetLevel(0);
}

void TMvkDXPlayer::SetPosition(double seconds) {
  if (!stream_) return;
  if (Audio::ChannelBytes2Seconds(stream_, Audio::ChannelGetLength(stream_)) < seconds) return;
  Audio::ChannelSetPosition(stream_, Audio::ChannelSeconds2Bytes(stream_, seconds));
}

double TMvkDXPlayer::Position() const {
  if (!stream_) return 0;
  return std::max(0.0, Audio::ChannelBytes2Seconds(stream_, Audio::ChannelGetPosition(stream_)));
}

double TMvkDXPlayer::Duration() const {
  if (!stream_) return 0;
  return std::max(0.0, Audio::ChannelBytes2Seconds(stream_, Audio::ChannelGetLength(stream_)));
}

bool TMvkDXPlayer::IsPlaying() const {
  if (!stream_) return false;
  const Audio::TActive active = Audio::ChannelIsActive(stream_);
  return active == Audio::kActivePlaying || active == Audio::kActiveStalled;
}

bool TMvkDXPlayer::IsPaused() const {
  return stream_ && Audio::ChannelIsActive(stream_) == Audio::kActivePaused;
}

void TMvkDXPlayer::SetCue(double seconds) {
  // At most one cue sync exists; the previous one is removed before any new one is placed.
  if (cueSync_) {
    Audio::ChannelRemoveSync(stream_, cueSync_);
    cueSync_ = 0;
  }
  if (seconds > 0) {
    cue_ = seconds;
    if (stream_) {
      // The sync sits the cue's length before the end: a 180 s file with cue 5 triggers at 175 s.
      const int64_t at = Audio::ChannelSeconds2Bytes(stream_, Duration() - seconds);
      cueSync_ =
          Audio::ChannelSetSync(stream_, Audio::kSyncPos, at, [this](Audio::THandle, Audio::THandle c) {
            PostForStream(c, [this] {
              // Looping streams never report the cue through this sync.
              if (!loop_) CueReached();
            });
          });
    }
  } else {
    cue_ = 0;
  }
  UpdateCaptions();
}

void TMvkDXPlayer::SetIntro(double seconds) {
  intro_ = seconds;
  UpdateCaptions();
}

void TMvkDXPlayer::CueReached() {
  if (cueReachedFired_) return;
  cueReachedFired_ = true;
  emit OnCueReached(this);
}

void TMvkDXPlayer::EndOfStream(Audio::THandle channel) {
  if (!loop_) {
    CueReached();
    // The flag is true only during this Stop, so OnStop listeners can tell a natural end from a
    // requested stop.
    stoppedAtEnd_ = true;
    Stop();
    stoppedAtEnd_ = false;
  } else if (cueInEnabled_ && stream_ == channel) {
    SetPosition(cueInSecs_);
    Play();
  }
}

void TMvkDXPlayer::TimerTick() {
  emit OnProgress(this);
  if (progress_) progress_->SetPosition(Position());
  UpdateLevels();
}

void TMvkDXPlayer::UpdateLevels() {
  uint32_t level = stream_ ? Audio::ChannelGetLevel(stream_) : 0;
  // An all-ones level is treated as silence.
  if (level == 0xFFFFFFFFu) level = 0;
  // The low 16 bits are the left peak and the high 16 the right: 0x40008000 gives left 32768 (90)
  // and right 16384 (84).
  const int left = LevelToDb(static_cast<int>(level & 0xFFFF));
  const int right = LevelToDb(static_cast<int>(level >> 16));
  if (progress_ && progress_->ShowAudioLevel()) {
    progress_->SetLeftLevel(left);
    progress_->SetRightLevel(right);
  }
  if (levelRight_) levelRight_->SetLevel(right);
  if (levelLeft_) levelLeft_->SetLevel(left);
}

void TMvkDXPlayer::UpdateCaptions() {
  if (!progress_) return;
  progress_->SetDuration(Duration());
  progress_->SetTitle(audioName_);
  progress_->SetPerformer(performerName_);
  progress_->SetAuthor(authorName_);
  progress_->SetCode(audioCode_);
  progress_->SetCue(cue_);
  progress_->SetIntro(intro_);
  progress_->SetFadeTimeMS(fadeTimeMS_);
}

void TMvkDXPlayer::ApplyCueIn() {
  if (cueInEnabled_ && Position() < cueInSecs_) SetPosition(cueInSecs_);
}

void TMvkDXPlayer::SetAudioCode(const QString& value) {
  audioCode_ = value;
  UpdateCaptions();
}

void TMvkDXPlayer::SetAudioName(const QString& value) {
  audioName_ = value;
  UpdateCaptions();
}

void TMvkDXPlayer::SetPerformerName(const QString& value) {
  performerName_ = value;
  UpdateCaptions();
}

void TMvkDXPlayer::SetAuthorName(const QString& value) {
  authorName_ = value;
  UpdateCaptions();
}

void TMvkDXPlayer::SetAudioDeviceIndex(int device) {
  // An open stream stays on its old device until Play notices the mismatch and reopens it.
  if (device == audioDeviceIndex_) return;
  audioDeviceIndex_ = device;
  InitDevice();
}

void TMvkDXPlayer::SetAudioProgress(TPlayerProgressView* progress) {
  if (progress == progress_) return;
  TPlayerProgressView* previous = progress_;
  // Only one destroyed-link exists at a time; the old view's link is cut before relinking.
  disconnect(progressLink_);
  progress_ = progress;
  if (previous && previous->Player() == this) previous->SetPlayer(nullptr);
  if (progress) {
    progress->SetPlayer(this);
    progressLink_ = connect(progress->ViewObject(), &QObject::destroyed, this, [this, progress] {
      if (progress_ == progress) progress_ = nullptr;
    });
  }
  // Captions reach a newly linked view at once only while playing.
  if (IsPlaying()) UpdateCaptions();
}

void TMvkDXPlayer::LinkMeter(TPlayerLevelView*& slot, QMetaObject::Connection& link,
                             TPlayerLevelView* meter) {
  disconnect(link);
  slot = meter;
  if (meter) {
    meter->SetLevel(meter->MinValue());
    // slot refers to a member of this player, and the connection's context is this, so the lambda
    // cannot outlive the reference.
    link = connect(meter->ViewObject(), &QObject::destroyed, this, [&slot, meter] {
      if (slot == meter) slot = nullptr;
    });
  }
  UpdateLevels();
}

void TMvkDXPlayer::SetLevelLeft(TPlayerLevelView* meter) { LinkMeter(levelLeft_, levelLeftLink_, meter); }
void TMvkDXPlayer::SetLevelRight(TPlayerLevelView* meter) { LinkMeter(levelRight_, levelRightLink_, meter); }

void TMvkDXPlayer::SetAutoCue(bool value) {
  autoCue_ = value;
  if (!value)
    StopCueSearch();
  else if (stream_)
    StartCueSearch();
}

void TMvkDXPlayer::SetVolume(int value) {
  volume_ = std::clamp(value, 0, 100);
  if (stream_) Audio::ChannelSetAttribute(stream_, Audio::kAttribVolume, volume_ / 100.0f);
}

void TMvkDXPlayer::SetLoop(bool value) {
  loop_ = value;
  // A stopped stream receives the flag at the next Play.
  if (IsPlaying()) Audio::ChannelFlags(stream_, loop_ ? Audio::kSampleLoop : 0, Audio::kSampleLoop);
}

void TMvkDXPlayer::SetFadeTimeMS(int value) {
  fadeTimeMS_ = std::max(0, value);
  UpdateCaptions();
}

void TMvkDXPlayer::SetCueInSecs(double seconds) {
  cueInSecs_ = std::max(0.0, seconds);
  // With cue-in enabled, a position before the new point jumps to it at once, even while stopped.
  ApplyCueIn();
}

void TMvkDXPlayer::SetCueInEnabled(bool value) {
  cueInEnabled_ = value;
  ApplyCueIn();
}

void TMvkDXPlayer::Track(QThread* worker) {
  // Finished workers have deleted themselves and left null pointers, which are pruned so the list
  // does not grow.
  workers_.removeAll(QPointer<QThread>());
  workers_.append(worker);
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

void TMvkDXPlayer::StartCueSearch() {
  if (!QFileInfo(fileName_).isFile()) return;
  // A search of an earlier open would hand over another file's cue; only the newest one counts.
  StopCueSearch();
  auto* search = new TDecodeThread(fileName_, cueLevel_);
  connect(search, &TDecodeThread::CueFound, this, [this, search](double cue) {
    // Signals from a superseded search, queued before its interruption, are dropped here.
    if (search != cueSearch_.data()) return;
    SetCue(cue);
    emit OnCueFound(this);
  });
  cueSearch_ = search;
  Track(search);
}

void TMvkDXPlayer::StopCueSearch() {
  if (cueSearch_) cueSearch_->requestInterruption();
  cueSearch_ = nullptr;
}

void TMvkDXPlayer::StartWaveSampling() {
  auto* sampling = new TObtenerMuestrasThread(fileName_);
  const QString file = fileName_;
  connect(sampling, &TObtenerMuestrasThread::SamplesFound, this, [this, file](const QList<int32_t>& peaks) {
    // Samples that arrive after another file was opened are dropped; reopening the same path still
    // accepts them.
    if (file != fileName_) return;
    const TIntegerList list(peaks);
    if (progress_) progress_->WaveSamples().Assign(list);
    emit OnSamplesFound(this, list);
  });
  Track(sampling);
}

void TMvkDXPlayer::ClearWaveform() {
  if (progress_) progress_->WaveSamples().Clear();
}
