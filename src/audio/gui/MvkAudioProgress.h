/*
 * Declares the progress strip as a QWidget that also implements TPlayerProgressView, the interface
 * the linked player drives. Configuration setters and the player-facing setters store values and
 * schedule a repaint. Read-outs and geometry helpers expose the derived state painting uses.
 * Subclasses can reshape the layout through the virtual ProgressWidth, ProgressLeft, PaintFrame,
 * PaintLevelBackground and GetLevelBar, since painting measures from them. Mouse presses may seek
 * the linked player and are reported through three signals.
 */
#pragma once
// TMvkAudioProgress shows a linked player's state in one strip: the played part, the intro and cue
// areas, captions, the elapsed or remaining time, an optional waveform, fade and cue-in markers and two
// level bars. Clicking the strip moves the play position. Qt widgets paint double-buffered.
#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>

#include "audio/IntegerList.h"
#include "audio/PlayerViews.h"

class TMvkAudioProgress : public QWidget, public TPlayerProgressView {
  Q_OBJECT
 public:
  enum TTimeleftStyle { tsShowRemaining, tsShowPlayed };
  // Bit flags combined into TProgressElementsSet. veLevels also narrows ProgressWidth to make room
  // for the bars.
  enum TVisibleElement : unsigned {
    veIntro = 1u << 0,
    veCue = 1u << 1,
    veTimeLeft = 1u << 2,
    veIntroTimeLeft = 1u << 3,
    veCueTime = 1u << 4,
    veLevels = 1u << 5,
  };
  using TProgressElementsSet = unsigned;
  // asMulti puts performer and title on separate rows; asSingle joins them on one.
  enum TAudioProgressStyle { asSingle, asMulti };
  // Sender, current position, new position, duration (seconds), button, handled.
  using TClickToPositionEvent =
      std::function<void(TMvkAudioProgress*, double, double, double, Qt::MouseButton, bool&)>;

  explicit TMvkAudioProgress(QWidget* parent = nullptr);
  ~TMvkAudioProgress() override;

  // Published properties.
  TTimeleftStyle TimeleftStyle() const { return timeleftStyle_; }
  void SetTimeleftStyle(TTimeleftStyle value);
  double TimeleftOffset() const { return timeleftOffset_; }  // days
  void SetTimeleftOffset(double days);
  bool AllowChangePosition() const { return allowChangePosition_; }
  void SetAllowChangePosition(bool value) { allowChangePosition_ = value; }
  // All of these modifiers must be held for a click to seek; none means any click seeks.
  Qt::KeyboardModifiers ChangePositionShiftButtons() const { return shiftButtons_; }
  void SetChangePositionShiftButtons(Qt::KeyboardModifiers value) { shiftButtons_ = value; }
  int CaptionGutter() const { return captionGutter_; }
  void SetCaptionGutter(int value);
  QColor Color() const { return color_; }
  void SetColor(const QColor& value);
  QColor CueColor() const { return cueColor_; }
  void SetCueColor(const QColor& value);
  QColor IntroColor() const { return introColor_; }
  void SetIntroColor(const QColor& value);
  QColor ProgressColor() const { return progressColor_; }
  void SetProgressColor(const QColor& value);
  TAudioProgressStyle Style() const { return style_; }
  // Stores without repainting, so the new layout shows at the next paint.
  void SetStyle(TAudioProgressStyle value) { style_ = value; }
  TProgressElementsSet VisibleElements() const { return visibleElements_; }
  void SetVisibleElements(TProgressElementsSet value);
  QColor LevelBackgroundColor() const { return levelBackgroundColor_; }
  void SetLevelBackgroundColor(const QColor& value);
  int MaxLevelValue() const { return maxLevelValue_; }
  void SetMaxLevelValue(int value);
  int MinLevelValue() const { return minLevelValue_; }
  void SetMinLevelValue(int value);
  QColor HiLevelColor() const { return hiLevelColor_; }
  void SetHiLevelColor(const QColor& value);
  QColor LowLevelColor() const { return lowLevelColor_; }
  void SetLowLevelColor(const QColor& value);
  QColor MidLevelColor() const { return midLevelColor_; }
  void SetMidLevelColor(const QColor& value);
  int HiLevelPercent() const { return hiLevelPercent_; }
  void SetHiLevelPercent(int value);
  int MidLevelPercent() const { return midLevelPercent_; }
  void SetMidLevelPercent(int value);
  int LevelsWidth() const { return levelsWidth_; }
  void SetLevelsWidth(int value);
  bool ShowWave() const { return showWave_; }
  // Virtual so a subclass can react when the wave is switched on or off.
  virtual void SetShowWave(bool value);
  bool LevelBorder() const { return levelBorder_; }
  void SetLevelBorder(bool value);
  QColor WaveColor() const { return waveColor_; }
  void SetWaveColor(const QColor& value);
  // Assigning copies the values.
  void SetWaveSamples(const TIntegerList& list) { waveSamples_.Assign(list); }
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool value);
  int FadeTimeMS() const { return fadeTimeMS_; }
  // Values below 1 are stored as 0.
  void SetFadeTimeMS(int value) override;
  bool PaintFadeTime() const { return paintFadeTime_; }
  void SetPaintFadeTime(bool value);
  bool PaintCueIn() const { return paintCueIn_; }
  void SetPaintCueIn(bool value);
  QColor CueInColor() const { return cueInColor_; }
  void SetCueInColor(const QColor& value);
  QColor FadeColor() const { return fadeColor_; }
  void SetFadeColor(const QColor& value);
  // Called on a seeking click before the default seek; setting the last argument to true stops
  // that seek.
  TClickToPositionEvent OnClickToPosition;

  // What the player sets.
  QObject* ViewObject() override { return this; }
  TMvkDXPlayer* Player() const override { return player_; }
  // Links both ways: the player is told about this view, and the link ends if the player object is
  // destroyed.
  void SetPlayer(TMvkDXPlayer* player) override;
  void SetDuration(double seconds) override;
  // Recomputes the played percent, its pixel and the intro time left, so call it after SetDuration
  // and SetIntro.
  void SetPosition(double seconds) override;
  void SetTitle(const QString& text) override;
  void SetPerformer(const QString& text) override;
  void SetAuthor(const QString& text) override;
  void SetCode(const QString& text) override;
  // Also formats the cue caption, so CueCaption is ready before painting.
  void SetCue(double seconds) override;
  void SetIntro(double seconds) override;
  void SetLeftLevel(int value) override;
  void SetRightLevel(int value) override;
  // Level bars are hidden by default, since veLevels is not in the default element set.
  bool ShowAudioLevel() const override { return (visibleElements_ & veLevels) != 0; }
  // Changes to the list itself drop the cached pixel peaks.
  TIntegerList& WaveSamples() override { return waveSamples_; }

  // Read-outs of the state and geometry.
  double Duration() const { return duration_; }
  double Position() const { return position_; }
  double Cue() const { return cue_; }
  double Intro() const { return intro_; }
  double IntroRemaining() const { return introRemaining_; }
  int LeftLevel() const { return leftLevel_; }
  int RightLevel() const { return rightLevel_; }
  const QString& CueCaption() const { return cueCaption_; }
  // Width of the strip without the level area; all x positions scale to it.
  virtual int ProgressWidth() const;
  // Offset used only when centring caption and time texts.
  virtual int ProgressLeft() const { return 0; }
  // Converts seconds to an x inside the 2-pixel margins; returns 0 when the duration is not
  // positive.
  int TimeToX(double seconds) const;
  // x where the cue area starts, counted back from the right end.
  int CueLeft() const;
  // Right end of the played fill, as last computed by SetPosition.
  int ProgressX() const { return progressX_; }
  // The time text and the intro text as drawn (empty when hidden).
  QString TimeText() const;
  QString IntroText() const;
  // The caption lines as drawn, before fitting.
  QStringList CaptionLines() const;
  // One peak per pixel column of the last painted wave; null until a wave has been painted.
  const TIntegerList* PixelPeaks() const { return pixelPeaks_.get(); }

 signals:
  void OnClick(TMvkAudioProgress* sender);
  void OnDblClick(TMvkAudioProgress* sender);
  void OnMouseDown(TMvkAudioProgress* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x,
                   int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

  virtual void PaintFrame(QPainter& painter);
  virtual void PaintLevelBackground(QPainter& painter);
  virtual void GetLevelBar(bool left, int& x, int& height, int& width, int& y) const;
  // Paints one upright bar for a value between the level bounds, using the zone percents and
  // colours.
  void PaintZoneBar(QPainter& painter, int x, int y, int height, int value, int width);

 private:
  void PaintAreas(QPainter& painter);
  void PaintWave(QPainter& painter);
  void PaintMarkers(QPainter& painter);
  void PaintTexts(QPainter& painter);
  void RebuildPixelPeaks();
  void OnWaveChanged();
  double TimeValue() const;
  int ClampLevel(int value) const;

  TTimeleftStyle timeleftStyle_ = tsShowRemaining;
  double timeleftOffset_ = 0;
  bool allowChangePosition_ = true;
  Qt::KeyboardModifiers shiftButtons_ = Qt::ControlModifier;
  int captionGutter_ = 2;
  QColor color_{192, 192, 192};
  QColor cueColor_{192, 192, 192};
  QColor introColor_{192, 192, 192};
  QColor progressColor_ = Qt::green;
  TAudioProgressStyle style_ = asMulti;
  TProgressElementsSet visibleElements_ = veIntro | veCue | veTimeLeft | veIntroTimeLeft;
  TMvkDXPlayer* player_ = nullptr;
  QMetaObject::Connection playerLink_;
  QColor levelBackgroundColor_ = Qt::black;
  // Levels are clamped into these bounds when they arrive.
  int maxLevelValue_ = 90;
  int minLevelValue_ = 0;
  QColor hiLevelColor_ = Qt::red;
  QColor lowLevelColor_ = Qt::green;
  QColor midLevelColor_ = Qt::yellow;
  // Top zone share of the bar height in percent; the mid zone starts where it ends.
  int hiLevelPercent_ = 25;
  int midLevelPercent_ = 10;
  int levelsWidth_ = 10;
  bool showWave_ = false;
  bool levelBorder_ = true;
  QColor waveColor_ = Qt::blue;
  TIntegerList waveSamples_;
  bool ctl3D_ = false;
  // Fade length drawn as the slope starting at CueLeft.
  int fadeTimeMS_ = 3000;
  bool paintFadeTime_ = true;
  bool paintCueIn_ = false;
  QColor cueInColor_ = Qt::red;
  QColor fadeColor_ = Qt::red;

  double duration_ = 0;
  double position_ = 0;
  double cue_ = 0;
  double intro_ = 0;
  double introRemaining_ = 0;
  // Played share in percent; it and progressX_ are set only by SetPosition.
  double percent_ = 0;
  int progressX_ = 0;
  QString title_, performer_, author_, code_;
  QString cueCaption_;
  int leftLevel_ = 0;
  int rightLevel_ = 0;
  std::unique_ptr<TIntegerList> pixelPeaks_;
  // Guards PaintWave against re-entry.
  bool paintingWave_ = false;
};
