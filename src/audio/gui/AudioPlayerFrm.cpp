/*
 * A modal player dialog built on TFrmOKCancel, with the OK button hidden and Cancel as its close
 * button. The public constructor sets up its own design and binds those controls. A subclass uses
 * the TOwnDesign constructor, sets up its own design and then calls BindPlayer itself. BindPlayer
 * connects the transport buttons and the strip to the player, and sends every player stop to
 * MvkDXPlayerStop. Button clicks and strip presses set userAction_, which keeps the dialog open
 * when playback stops.
 */
#include "audio/gui/AudioPlayerFrm.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "audio/MvkDXPlayer.h"
#include "forms/gui/Anchors.h"
#include "ui_AudioPlayerFrm.h"

namespace {
constexpr int kCloseButtonX = 300;
// Delphi colour 13816530 ($D2D2D2): the panels' grey.
const QColor kLevelBackground(210, 210, 210);
}  // namespace

TFrmAudioPlayer::TFrmAudioPlayer(QWidget* owner) : TFrmAudioPlayer(owner, TOwnDesign{}) {
  // BindPlayer needs the controls that SetupFormUi creates, so it must come after it.
  ui_ = std::make_unique<Ui_FrmAudioPlayer>();
  SetupFormUi(*ui_, pnlMain());
  BindPlayer({ui_->lblFileName, ui_->MvkAudioProgress, ui_->btnPlay, ui_->btnPause, ui_->btnStop});
  PlaceCloseButton(kCloseButtonX);
}

TFrmAudioPlayer::TFrmAudioPlayer(QWidget* owner, TOwnDesign)
    : TFrmOKCancel(owner), player_(new TMvkDXPlayer(this)) {
  player_->setObjectName(QStringLiteral("MvkDXPlayer"));
  actCancel()->setText(QStringLiteral("&Cerrar"));
  btnAceptar()->hide();
}

TFrmAudioPlayer::~TFrmAudioPlayer() {
  // Freeing the player stops playback, which must not close a dialog that is already going away.
  disconnect(player_, nullptr, this, nullptr);
  delete player_;
}

// This is whichever window is active, or null when none is.
QWidget* TFrmAudioPlayer::DialogOwner() { return QApplication::activeWindow(); }

void TFrmAudioPlayer::BindPlayer(const TPlayerControls& controls) {
  controls_ = controls;
  TMvkAudioProgress* strip = controls_.progress;
  strip->SetChangePositionShiftButtons(Qt::NoModifier);
  strip->SetStyle(TMvkAudioProgress::asSingle);
  strip->SetLevelBackgroundColor(kLevelBackground);
  strip->SetPaintFadeTime(false);
  player_->SetAudioProgress(strip);
  // The tip stays empty until ShowFileName sets it to the whole path.
  controls_.fileName->setToolTip(QString());
  controls_.play->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  controls_.pause->setIcon(style()->standardIcon(QStyle::SP_MediaPause));
  controls_.stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
  connect(controls_.play, &QToolButton::clicked, this, &TFrmAudioPlayer::btnPlayClick);
  connect(controls_.pause, &QToolButton::clicked, this, &TFrmAudioPlayer::btnPauseClick);
  connect(controls_.stop, &QToolButton::clicked, this, &TFrmAudioPlayer::btnStopClick);
  // Moving the play position on the strip is working with the dialog too.
  connect(strip, &TMvkAudioProgress::OnMouseDown, this, [this] { MarkUserAction(); });
  // Every stop reaches MvkDXPlayerStop, not only one at the end of the file.
  connect(player_, &TMvkDXPlayer::OnStop, this, &TFrmAudioPlayer::MvkDXPlayerStop);
}

void TFrmAudioPlayer::PlaceCloseButton(int x) {
  // The panel takes the form's width now (its layout would give it only when shown), so that x is kept
  // from the form's right edge from here on.
  pnlBotones()->resize(width(), pnlBotones()->height());
  btnCancelar()->move(x, btnCancelar()->y());
  Reanchor(btnCancelar());
}

int TFrmAudioPlayer::PlayModal(const QString& path, int device, TDateTime offset,
                               TMvkAudioProgress::TTimeleftStyle style, long long startSecond) {
  // The file is opened before SetStartSecond, because that call positions the file SetFileName
  // opened.
  player_->SetAudioDeviceIndex(device);
  SetFileName(path);
  controls_.progress->SetTimeleftStyle(style);
  SetTimeleftOffset(offset);
  SetStartSecond(startSecond);
  player_->Play();
  // exec returns Rejected when MvkDXPlayerStop closes the dialog through reject.
  return exec();
}

void TFrmAudioPlayer::SetFileName(const QString& path) {
  fileName_ = path;
  ShowFileName(path);
  player_->Open(path);
}

void TFrmAudioPlayer::ShowFileName(const QString& path) {
  controls_.fileName->setText(QFileInfo(path).fileName());
  controls_.fileName->setToolTip(path);
}

void TFrmAudioPlayer::SetTimeleftOffset(TDateTime offset) {
  controls_.progress->SetTimeleftOffset(offset.value);
}

// This reads back the strip's offset value that SetTimeleftOffset gave it.
TDateTime TFrmAudioPlayer::TimeleftOffset() const { return TDateTime(controls_.progress->TimeleftOffset()); }

void TFrmAudioPlayer::SetStartSecond(long long seconds) {
  startSecond_ = seconds;
  player_->SetPosition(static_cast<double>(seconds));
}

void TFrmAudioPlayer::btnPlayClick() {
  MarkUserAction();
  player_->Play();
}

void TFrmAudioPlayer::btnPauseClick() {
  MarkUserAction();
  // Pause only reaches the player when a file is open and playing or paused, so a stopped player
  // ignores the button.
  if (!player_->FileName().isEmpty() && (player_->IsPaused() || player_->IsPlaying())) player_->Pause();
}

void TFrmAudioPlayer::btnStopClick() {
  MarkUserAction();
  player_->Stop();
}

void TFrmAudioPlayer::MvkDXPlayerStop() {
  // A stop from btnStop has already marked user action, so it never closes the dialog. Only an
  // unattended end of the file does, and only when PlayOn does not take it on into another file.
  if (player_->StoppedAtEnd() && PlayOn()) return;
  if (!userAction_) reject();
}
