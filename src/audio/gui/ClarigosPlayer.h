#pragma once
// TFrmClarigosPlayer: the clip player. It plays an hourly air recording like TFrmAudioPlayer, with jumps
// back 10 and forward 30 seconds, and plays on into the recording that follows it (the next hour), with
// the wall-clock time shown going on across the seam. "Grabar clarigo": the user picks a start and an end
// time inside the two recordings (typed, or taken from the play position) and saves that stretch as a
// proof clip of the station's recordings, joined across the hour as a batch joins it. Any work in the
// dialog keeps it open at the end of playback.
#include <memory>

#include "audio/gui/AudioPlayerFrm.h"
#include "clips/MarkedClip.h"

class QGroupBox;
class QPushButton;
class TTimeField;
class Ui_FrmClarigosPlayer;

class TFrmClarigosPlayer : public TFrmAudioPlayer {
  Q_OBJECT
 public:
  explicit TFrmClarigosPlayer(QWidget* owner = nullptr);
  ~TFrmClarigosPlayer() override;

  // The station's recordings root, where the clip extraction looks for the recordings of the stretch.
  void SetRecordingsRoot(const QString& root) { recordingsRoot_ = root; }
  const QString& RecordingsRoot() const { return recordingsRoot_; }

  // The aired item the dialog opens on, margin included: the editors start at its start and its end,
  // kept within the recording. Without it they start at the start second and the recording's end.
  void SetMarkedItem(TDateTime start, TDateTime end);

  void SetFileName(const QString& path) override;
  void SetTimeleftOffset(TDateTime offset) override;
  void SetStartSecond(long long seconds) override;
  // The limits label and the editors' limits from the start of the opened recording to the end of the one
  // that follows it (or its own end when none does); the editors at the marked item, or at the start
  // second and that end.
  void RefreshWindow();

  // The recording that continues the opened one, when there is one, and whether it is the one playing.
  const TFollowingRecording& Following() const { return following_; }
  bool PlayingFollowing() const { return playingFollowing_; }

  // The recordings' stretch of air, and the moments the two editors stand for.
  const TRecordingWindow& Window() const { return window_; }
  TDateTime StartMoment() const;
  TDateTime EndMoment() const;
  // What the last "Generar archivo" came to: the clip written, or why none was.
  const TMarkedClipResult& LastClip() const { return lastClip_; }

  QToolButton* btnRegresar() const;
  QToolButton* btnAdelantar() const;
  QGroupBox* GroupBox1() const;
  QLabel* lblHorarioLimite() const;
  TTimeField* edTimeInicio() const;
  TTimeField* edTimeFin() const;
  QToolButton* btnSetinicio() const;
  QToolButton* btnSetFin() const;
  QPushButton* btnGenera() const;

 protected:
  bool PlayOn() override;

 private:
  // Plays the opened recording or the one that follows it from position (seconds into it); it plays on
  // when play, otherwise it waits there.
  void PlayRecording(bool following, double position, bool play);
  // A jump to seconds into the playing recording, into the other one when it lies there.
  void Jump(double seconds);
  void btnRegresarClick();
  void btnAdelantarClick();
  void btnSetinicioClick();
  void btnSetFinClick();
  void btnGeneraClick();

  std::unique_ptr<Ui_FrmClarigosPlayer> ui_;
  QString recordingsRoot_;
  TMarkedClipResult lastClip_;
  bool refreshing_ = false;  // editors set by RefreshWindow, not by the user
  bool itemMarked_ = false;
  TDateTime itemStart_, itemEnd_;
  TAiredRecording opened_;  // the file given, its start and length
  TFollowingRecording following_;
  QString followingLookup_;  // what following_ was looked up for
  TRecordingWindow window_;
  bool playingFollowing_ = false;
};
