/*
 * Extends the audio player with the recording that follows the opened one. RefreshWindow looks
 * that recording up, then derives the covered window, the editors' ranges, the limits label and
 * the editors' times. PlayOn and Jump move the player between the two recordings and set the
 * strip's offset to the playing one's start, so the wall-clock time carries on. Each overridden
 * setter calls the base setter and then RefreshWindow, so the window follows the latest file,
 * offset and start second. btnGeneraClick commits both editors and saves their stretch through
 * GenerarClarigoMarcado.
 */
#include "audio/gui/ClarigosPlayer.h"

#include <QStyle>
#include <algorithm>

#include "audio/MvkDXPlayer.h"
#include "forms/gui/Anchors.h"
#include "forms/gui/TimeField.h"
#include "proof/ProvenClip.h"
#include "ui_ClarigosPlayer.h"

namespace {
constexpr int kCloseButtonX = 350;
constexpr double kBackSeconds = 10;
constexpr double kForwardSeconds = 30;

QTime TimeOfDay(TDateTime moment) { return moment.ToQDateTime().time(); }
QString TimeText(TDateTime moment) { return FormatDateTime(QStringLiteral("hh:nn:ss"), moment); }
}  // namespace

TFrmClarigosPlayer::TFrmClarigosPlayer(QWidget* owner)
    : TFrmAudioPlayer(owner, TOwnDesign{}), ui_(std::make_unique<Ui_FrmClarigosPlayer>()) {
  SetupFormUi(*ui_, pnlMain());
  AnchorChildren(ui_->GroupBox1);  // the time-taking buttons keep to the group's right edge
  BindPlayer({ui_->lblFileName, ui_->MvkAudioProgress, ui_->btnPlay, ui_->btnPause, ui_->btnStop});
  PlaceCloseButton(kCloseButtonX);
  // The strip shows only the time left and the levels.
  ui_->MvkAudioProgress->SetVisibleElements(TMvkAudioProgress::veTimeLeft | TMvkAudioProgress::veLevels);
  ui_->btnRegresar->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
  ui_->btnAdelantar->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
  ui_->btnSetinicio->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  ui_->btnSetFin->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  for (TTimeField* editor : {ui_->edTimeInicio, ui_->edTimeFin}) {
    editor->setTime(QTime(0, 0));
    connect(editor, &TTimeField::timeChanged, this, [this] {
      // timeChanged also fires for RefreshWindow's own setTime calls, which refreshing_ keeps from
      // counting as user work.
      if (!refreshing_) MarkUserAction();
    });
    // Typing is working with the dialog even before the time is taken (or refused with a message).
    connect(editor, &QLineEdit::textEdited, this, [this] { MarkUserAction(); });
  }
  connect(ui_->btnRegresar, &QToolButton::clicked, this, &TFrmClarigosPlayer::btnRegresarClick);
  connect(ui_->btnAdelantar, &QToolButton::clicked, this, &TFrmClarigosPlayer::btnAdelantarClick);
  connect(ui_->btnSetinicio, &QToolButton::clicked, this, &TFrmClarigosPlayer::btnSetinicioClick);
  connect(ui_->btnSetFin, &QToolButton::clicked, this, &TFrmClarigosPlayer::btnSetFinClick);
  connect(ui_->btnGenera, &QPushButton::clicked, this, &TFrmClarigosPlayer::btnGeneraClick);
}

TFrmClarigosPlayer::~TFrmClarigosPlayer() = default;

QToolButton* TFrmClarigosPlayer::btnRegresar() const { return ui_->btnRegresar; }
QToolButton* TFrmClarigosPlayer::btnAdelantar() const { return ui_->btnAdelantar; }
QGroupBox* TFrmClarigosPlayer::GroupBox1() const { return ui_->GroupBox1; }
QLabel* TFrmClarigosPlayer::lblHorarioLimite() const { return ui_->lblHorarioLimite; }
TTimeField* TFrmClarigosPlayer::edTimeInicio() const { return ui_->edTimeInicio; }
TTimeField* TFrmClarigosPlayer::edTimeFin() const { return ui_->edTimeFin; }
QToolButton* TFrmClarigosPlayer::btnSetinicio() const { return ui_->btnSetinicio; }
QToolButton* TFrmClarigosPlayer::btnSetFin() const { return ui_->btnSetFin; }
QPushButton* TFrmClarigosPlayer::btnGenera() const { return ui_->btnGenera; }

void TFrmClarigosPlayer::SetMarkedItem(TDateTime start, TDateTime end) {
  itemMarked_ = true;
  itemStart_ = start;
  itemEnd_ = end;
  RefreshWindow();
}

void TFrmClarigosPlayer::SetFileName(const QString& path) {
  // A newly given file always starts as the opened recording, not the following one.
  playingFollowing_ = false;
  TFrmAudioPlayer::SetFileName(path);
  opened_.file = path;
  // Duration is read after the base call has opened the file. That length feeds the lookup key and
  // the window.
  opened_.seconds = MvkDXPlayer()->Duration();
  RefreshWindow();
}

void TFrmClarigosPlayer::SetTimeleftOffset(TDateTime offset) {
  TFrmAudioPlayer::SetTimeleftOffset(offset);
  opened_.start = offset;
  RefreshWindow();
}

void TFrmClarigosPlayer::SetStartSecond(long long seconds) {
  TFrmAudioPlayer::SetStartSecond(seconds);
  RefreshWindow();
}

TDateTime TFrmClarigosPlayer::StartMoment() const { return Window().MomentOf(ui_->edTimeInicio->time()); }
TDateTime TFrmClarigosPlayer::EndMoment() const { return Window().MomentOf(ui_->edTimeFin->time()); }

void TFrmClarigosPlayer::RefreshWindow() {
  // The lookup walks the month folder: only again when the opened recording has changed.
  const QString lookup = recordingsRoot_ + u'\n' + opened_.file + u'\n' +
                         QString::number(Milliseconds(opened_.start)) + u'\n' +
                         QString::number(opened_.seconds, 'g', 17);
  if (lookup != followingLookup_) {
    followingLookup_ = lookup;
    // With no root or no file there is nothing to look up, and the following recording stays
    // empty.
    following_ = recordingsRoot_.isEmpty() || opened_.file.isEmpty()
                     ? TFollowingRecording{}
                     : FollowingRecording(recordingsRoot_, opened_);
  }
  // The window is rebuilt on every call, even when the lookup is reused.
  window_ = CoveredWindow(opened_, following_);
  const TRecordingWindow& window = window_;
  const QTime first = TimeOfDay(window.start);
  const QTime last = TimeOfDay(window.Limit());
  ui_->lblHorarioLimite->setText(QStringLiteral("Entre las ") + TimeText(window.start) +
                                 QStringLiteral(" y las ") + TimeText(window.Limit()) + u'.');
  refreshing_ = true;
  for (TTimeField* editor : {ui_->edTimeInicio, ui_->edTimeFin}) {
    // A time editor's range cannot run past midnight; a window that does is checked before saving.
    if (first <= last && window.seconds < kSecondsPerDay)
      editor->setTimeRange(first, last);
    else
      editor->setTimeRange(QTime(0, 0), QTime(23, 59, 59, 999));
    editor->setBeyondMaximum(window.beyondLimit);
  }
  // Without a marked item, the start editor sits StartSecond seconds into the window, and the end
  // editor sits at its limit.
  TDateTime start = window.start.AddWholeSeconds(StartSecond());
  TDateTime end = window.Limit();
  if (itemMarked_) {
    // Whole seconds that hold the item, within the recording.
    const long long first = Milliseconds(window.start);
    const long long limit = Milliseconds(window.Limit());
    // For an item from 10:15:03.400 to 10:16:20.100 this gives 10:15:03 and 10:16:21, each then
    // clamped into the window's start and limit.
    const long long from = FloorSeconds(Milliseconds(itemStart_)) * kMsecPerSecond;
    const long long to = CeilSeconds(Milliseconds(itemEnd_)) * kMsecPerSecond;
    start = TDateTime::FromMilliseconds(std::clamp(from, first, limit));
    end = TDateTime::FromMilliseconds(std::clamp(to, first, limit));
  }
  ui_->edTimeInicio->setTime(TimeOfDay(start));
  ui_->edTimeFin->setTime(TimeOfDay(end));
  refreshing_ = false;
}

bool TFrmClarigosPlayer::PlayOn() {
  // The chain runs once: while the following recording plays, or when none was found, false lets
  // the base class close the dialog at the end.
  if (playingFollowing_ || !following_.Found()) return false;
  // Once the player has finished stopping the file that ended.
  QMetaObject::invokeMethod(
      this, [this] { PlayRecording(true, 0, true); }, Qt::QueuedConnection);
  return true;
}

void TFrmClarigosPlayer::PlayRecording(bool following, double position, bool play) {
  // Neither opened_, fileName_ nor the window changes here, so FileName() and the editors still
  // refer to the opened recording.
  playingFollowing_ = following;
  const TAiredRecording& recording = following ? following_.recording : opened_;
  MvkDXPlayer()->Open(recording.file);
  ShowFileName(recording.file);
  // The strip's offset becomes the playing recording's start, so the wall-clock time shown carries
  // on across the seam.
  MvkAudioProgress()->SetTimeleftOffset(recording.start.value);
  MvkDXPlayer()->SetPosition(position);
  if (play) MvkDXPlayer()->Play();
}

// Here seconds counts within the playing recording. With the opened recording starting at 10:00:00
// and the following at 11:00:00, between is 3600. Going back 10 from 5 s into the following one
// gives -5, and the opened one plays at 3595. Going forward 30 from 3590 in a 3600 s opened one
// gives 3620, and the following one plays at 20. Any other target is set on the playing recording
// as it is.
void TFrmClarigosPlayer::Jump(double seconds) {
  TMvkDXPlayer* player = MvkDXPlayer();
  if (following_.Found()) {
    // The opened recording's seconds and the following one's, on one clock.
    const double between =
        static_cast<double>(Milliseconds(following_.recording.start) - Milliseconds(opened_.start)) / 1000.0;
    // The playing or waiting state carries over to the recording switched to.
    const bool playing = player->IsPlaying();
    if (playingFollowing_ && seconds < 0 && between + seconds >= 0)
      return PlayRecording(false, between + seconds, playing);
    if (!playingFollowing_ && seconds > player->Duration() &&
        seconds - between <= following_.recording.seconds)
      return PlayRecording(true, seconds - between, playing);
  }
  player->SetPosition(seconds);
}

void TFrmClarigosPlayer::btnRegresarClick() {
  MarkUserAction();
  Jump(MvkDXPlayer()->Position() - kBackSeconds);
}

void TFrmClarigosPlayer::btnAdelantarClick() {
  MarkUserAction();
  Jump(MvkDXPlayer()->Position() + kForwardSeconds);
}

void TFrmClarigosPlayer::btnSetinicioClick() {
  MarkUserAction();
  // The start rounds down and the end rounds up, so the stretch holds the whole second being
  // played. The strip's offset is the playing recording's start, so a position in the following
  // recording gives its own wall-clock time.
  const long long seconds = FloorSeconds(MillisecondsOfSeconds(MvkDXPlayer()->Position()));
  ui_->edTimeInicio->setTime(TimeOfDay(TimeleftOffset().AddWholeSeconds(seconds)));
}

void TFrmClarigosPlayer::btnSetFinClick() {
  MarkUserAction();
  const long long seconds = CeilSeconds(MillisecondsOfSeconds(MvkDXPlayer()->Position()));
  ui_->edTimeFin->setTime(TimeOfDay(TimeleftOffset().AddWholeSeconds(seconds)));
}

void TFrmClarigosPlayer::btnGeneraClick() {
  MarkUserAction();
  // A time still being typed is checked first; a refused one has said why and saves nothing.
  if (!ui_->edTimeInicio->Commit() || !ui_->edTimeFin->Commit()) return;
  // The saved stretch is proof like a batch's clip: verified unless the INI turns it off.
  lastClip_ = GenerarClarigoMarcado(
      {recordingsRoot_, FileName(), Window(), StartMoment(), EndMoment(), ObtenerClarigoVerificado});
}
