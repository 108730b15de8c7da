#pragma once
// TMvkDXPlayer plays one audio file at a time through the audio engine. It owns the engine stream, a
// 33 ms timer that drives a linked progress view and up to two level meters, a background cue search
// and, when asked, a background waveform sampling. Device 0 is the no-sound device: a player there
// measures, positions and "plays" files without output (durations for clip cutting, headless use).
// All public members are called on the user-interface thread; events are emitted there.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "audio/IntegerList.h"
#include "audio/engine/AudioTypes.h"

class TPlayerProgressView;
class TPlayerLevelView;
class TDecodeThread;
class TObtenerMuestrasThread;

enum TClearProgressItem : unsigned {
  cpPosition = 1u << 0,
  cpCue = 1u << 1,
  cpIntro = 1u << 2,
  cpPerformer = 1u << 3,
  cpTitle = 1u << 4,
  cpCode = 1u << 5,
};
using TClearProgressItems = unsigned;
inline constexpr TClearProgressItems kAllClearProgressItems =
    cpPosition | cpCue | cpIntro | cpPerformer | cpTitle | cpCode;

class TMvkDXPlayer : public QObject {
  Q_OBJECT
 public:
  explicit TMvkDXPlayer(QObject* owner = nullptr);
  ~TMvkDXPlayer() override;

  // Closes the current stream and opens path. Afterwards either a stream is open and Error() is empty,
  // or no stream is open and Error() says why.
  void Open(const QString& path);
  void Play();
  void Pause();  // toggles
  void Stop();   // stops and rewinds to 0
  void SetPosition(double seconds);
  void SetCue(double seconds);
  void SetIntro(double seconds);

  double Position() const;
  double Duration() const;
  bool IsPlaying() const;
  bool IsPaused() const;
  double Cue() const { return cue_; }
  double Intro() const { return intro_; }
  const QString& FileName() const { return fileName_; }
  const QString& Error() const { return error_; }
  // True while OnStop tells that playback reached the end of the file (rather than of Stop).
  bool StoppedAtEnd() const { return stoppedAtEnd_; }

  // Properties kept for the caller.
  int TipoAudio() const { return tipoAudio_; }
  void SetTipoAudio(int value) { tipoAudio_ = value; }
  bool EsMusica() const { return esMusica_; }
  void SetEsMusica(bool value) { esMusica_ = value; }
  int PlayerNumber() const { return playerNumber_; }
  void SetPlayerNumber(int value) { playerNumber_ = value; }
  bool IsAssigned() const { return isAssigned_; }
  void SetIsAssigned(bool value) { isAssigned_ = value; }

  // Captions; each setter refreshes the linked progress view.
  const QString& AudioCode() const { return audioCode_; }
  void SetAudioCode(const QString& value);
  const QString& AudioName() const { return audioName_; }
  void SetAudioName(const QString& value);
  const QString& PerformerName() const { return performerName_; }
  void SetPerformerName(const QString& value);
  const QString& AuthorName() const { return authorName_; }
  void SetAuthorName(const QString& value);
  bool DecodeFileName() const { return decodeFileName_; }
  void SetDecodeFileName(bool value) { decodeFileName_ = value; }

  // -1 the default output (replaced by its real number once set up), 0 the no-sound device.
  int AudioDeviceIndex() const { return audioDeviceIndex_; }
  void SetAudioDeviceIndex(int device);

  TPlayerProgressView* AudioProgress() const { return progress_; }
  void SetAudioProgress(TPlayerProgressView* progress);
  TPlayerLevelView* LevelLeft() const { return levelLeft_; }
  void SetLevelLeft(TPlayerLevelView* meter);
  TPlayerLevelView* LevelRight() const { return levelRight_; }
  void SetLevelRight(TPlayerLevelView* meter);

  bool AutoCue() const { return autoCue_; }
  void SetAutoCue(bool value);
  int CueLevel() const { return cueLevel_; }
  void SetCueLevel(int value) { cueLevel_ = value; }
  bool AutoGetWave() const { return autoGetWave_; }
  void SetAutoGetWave(bool value) { autoGetWave_ = value; }
  int Volume() const { return volume_; }
  void SetVolume(int value);
  bool Loop() const { return loop_; }
  void SetLoop(bool value);
  TClearProgressItems ClearProgressItems() const { return clearProgressItems_; }
  void SetClearProgressItems(TClearProgressItems items) { clearProgressItems_ = items; }
  int FadeTimeMS() const { return fadeTimeMS_; }
  void SetFadeTimeMS(int value);
  double CueInSecs() const { return cueInSecs_; }
  void SetCueInSecs(double seconds);
  bool CueInEnabled() const { return cueInEnabled_; }
  void SetCueInEnabled(bool value);

  // The timer's interval.
  static constexpr int kTimerIntervalMs = 33;
  bool TimerActive() const { return timer_.isActive(); }

 signals:
  void OnCueReached(TMvkDXPlayer* sender);
  void OnStop(TMvkDXPlayer* sender);
  void OnPlay(TMvkDXPlayer* sender);
  void OnCueFound(TMvkDXPlayer* sender);
  void OnProgress(TMvkDXPlayer* sender);
  void OnSamplesFound(TMvkDXPlayer* sender, const TIntegerList& list);

 private:
  void InitDevice();
  void FreeStream();
  void AfterStop();
  void CueReached();
  void EndOfStream(Audio::THandle channel);
  void TimerTick();
  void UpdateLevels();
  void UpdateCaptions();
  void ApplyCueIn();
  void StartCueSearch();
  void StopCueSearch();
  // Starts a background worker that deletes itself when done; the destructor stops and awaits it.
  void Track(QThread* worker);
  void LinkMeter(TPlayerLevelView*& slot, QMetaObject::Connection& link, TPlayerLevelView* meter);
  void StartWaveSampling();
  void ClearWaveform();
  void ResetLevels();
  // Runs work on the user-interface thread later, unless the player is gone by then or the stream it
  // was meant for has been replaced.
  void PostForStream(Audio::THandle channel, std::function<void()> work);

  int tipoAudio_ = 0;
  bool esMusica_ = false;
  QString audioCode_;
  int audioDeviceIndex_ = -1;
  QString audioName_;
  TPlayerProgressView* progress_ = nullptr;
  bool autoCue_ = true;
  int cueLevel_ = 4000;
  bool decodeFileName_ = true;
  QString performerName_;
  QString authorName_;
  int volume_ = 100;
  bool loop_ = false;
  TPlayerLevelView* levelRight_ = nullptr;
  TPlayerLevelView* levelLeft_ = nullptr;
  int playerNumber_ = -1;
  bool isAssigned_ = false;
  QString error_;
  bool autoGetWave_ = false;
  TClearProgressItems clearProgressItems_ = kAllClearProgressItems;
  int fadeTimeMS_ = 3000;
  double cueInSecs_ = 0;
  bool cueInEnabled_ = false;

  QString fileName_;
  double cue_ = 0;
  double intro_ = 0;
  Audio::THandle stream_ = 0;
  Audio::THandle cueSync_ = 0;
  int initializedDevice_ = -1;
  bool cueReachedFired_ = false;
  bool stoppedAtEnd_ = false;
  QTimer timer_;
  QPointer<TDecodeThread> cueSearch_;
  QMetaObject::Connection progressLink_;
  QMetaObject::Connection levelLeftLink_;
  QMetaObject::Connection levelRightLink_;
  QList<QPointer<QThread>> workers_;  // searches and samplings that may still run
};
