#pragma once
// TFrmAudioPlayer: a modal dialog that plays one audio file with play, pause and stop and shows it on the
// progress strip. Left alone it closes by itself when playback reaches the end; once the user works with
// it (the transport buttons, the strip, or whatever a subclass counts) it stays open until closed.
// Freeing the dialog frees its player, which stops playback.
#include <QString>
#include <functional>
#include <memory>

#include "audio/gui/MvkAudioProgress.h"
#include "forms/gui/OkCancelFrm.h"
#include "support/DateTime.h"

class QLabel;
class QToolButton;
class TMvkDXPlayer;
class Ui_FrmAudioPlayer;

class TFrmAudioPlayer : public TFrmOKCancel {
  Q_OBJECT
 public:
  explicit TFrmAudioPlayer(QWidget* owner = nullptr);
  ~TFrmAudioPlayer() override;

  // Creates a TForm over the active window, lets prepare set it up, opens path on device, shows the time
  // with style and offset, positions it at startSecond, plays and shows the dialog modally; the dialog is
  // freed when it closes. Answers how it was closed.
  template <class TForm = TFrmAudioPlayer>
  static int Execute(const QString& path, int device, TDateTime offset,
                     TMvkAudioProgress::TTimeleftStyle style, long long startSecond,
                     const std::function<void(TForm&)>& prepare = {}) {
    TForm form(DialogOwner());
    if (prepare) prepare(form);
    return static_cast<TFrmAudioPlayer&>(form).PlayModal(path, device, offset, style, startSecond);
  }

  // Stores path, shows its name (the whole path as the tip) and opens it. A file that cannot be opened
  // leaves the dialog silent; the player keeps the reason in its Error.
  virtual void SetFileName(const QString& path);
  // The strip's time offset: with tsShowPlayed the time shown is the wall-clock time of the recording.
  virtual void SetTimeleftOffset(TDateTime offset);
  virtual void SetStartSecond(long long seconds);

  const QString& FileName() const { return fileName_; }
  long long StartSecond() const { return startSecond_; }
  TDateTime TimeleftOffset() const;
  // True once the user has worked with the dialog; from then on the end of playback leaves it open.
  bool UserAction() const { return userAction_; }

  TMvkDXPlayer* MvkDXPlayer() const { return player_; }
  TMvkAudioProgress* MvkAudioProgress() const { return controls_.progress; }
  QLabel* lblFileName() const { return controls_.fileName; }
  QToolButton* btnPlay() const { return controls_.play; }
  QToolButton* btnPause() const { return controls_.pause; }
  QToolButton* btnStop() const { return controls_.stop; }

 protected:
  // The player's controls as a design names them.
  struct TPlayerControls {
    QLabel* fileName = nullptr;
    TMvkAudioProgress* progress = nullptr;
    QToolButton* play = nullptr;
    QToolButton* pause = nullptr;
    QToolButton* stop = nullptr;
  };
  // For a subclass whose own design holds the player's controls: it sets up its design and then calls
  // BindPlayer with them.
  struct TOwnDesign {};
  TFrmAudioPlayer(QWidget* owner, TOwnDesign);
  void BindPlayer(const TPlayerControls& controls);
  // Places the close button (the only button of the panel) at x.
  void PlaceCloseButton(int x);
  void MarkUserAction() { userAction_ = true; }
  // The name of the file being played on the dialog, with its whole path as the tip.
  void ShowFileName(const QString& path);
  // Called when playback reaches the end of the file: a dialog that plays on into another file answers
  // true, and is then not closed by that end.
  virtual bool PlayOn() { return false; }

 private:
  static QWidget* DialogOwner();
  int PlayModal(const QString& path, int device, TDateTime offset, TMvkAudioProgress::TTimeleftStyle style,
                long long startSecond);
  void btnPlayClick();
  void btnPauseClick();
  void btnStopClick();
  void MvkDXPlayerStop();

  std::unique_ptr<Ui_FrmAudioPlayer> ui_;
  TMvkDXPlayer* player_;
  TPlayerControls controls_;
  QString fileName_;
  long long startSecond_ = 0;
  bool userAction_ = false;
};
