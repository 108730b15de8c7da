/*
 * Renders the progress strip and handles clicks on it. The player pushes duration, position, cue,
 * intro, texts, levels and wave samples through the setters. Each setter stores its value, derives
 * what painting needs (played percent and pixel, intro time left, cue caption) and schedules a
 * repaint. paintEvent then draws areas, waveform, markers, texts, frame, level background and the
 * two level bars, in that order. Every x coordinate comes from ProgressWidth and TimeToX, which
 * keep a 2-pixel margin at each end. The per-pixel wave cache is rebuilt lazily after the samples
 * change or the width changes.
 */
#include "audio/gui/MvkAudioProgress.h"

#include <qdrawutil.h>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "audio/MvkDXPlayer.h"
#include "audio/gui/ZoneBar.h"
#include "support/DateTime.h"

// Any change to the sample list drops the per-pixel peak cache, so the next paint rebuilds it.
TMvkAudioProgress::TMvkAudioProgress(QWidget* parent) : QWidget(parent) {
  waveSamples_.OnChange = [this] { OnWaveChanged(); };
}

TMvkAudioProgress::~TMvkAudioProgress() {
  // The list callback is unhooked before members are destroyed, so no notice from waveSamples_ can
  // reach this half-destroyed widget.
  waveSamples_.OnChange = nullptr;
  // The player's back-link is cleared only if the player still points at this view.
  if (player_ && player_->AudioProgress() == this) player_->SetAudioProgress(nullptr);
}

// Setters that store and repaint.
#define CLARIGOS_REPAINTING_SETTER(Name, Type, member) \
  void TMvkAudioProgress::Name(Type value) {           \
    member = value;                                    \
    update();                                          \
  }
// Unlike the level setters further down, these assign and repaint even when the value is
// unchanged. SetDuration and SetIntro do not recompute percent_, progressX_ or introRemaining_;
// those wait for the next SetPosition.
CLARIGOS_REPAINTING_SETTER(SetTimeleftStyle, TTimeleftStyle, timeleftStyle_)
CLARIGOS_REPAINTING_SETTER(SetTimeleftOffset, double, timeleftOffset_)
CLARIGOS_REPAINTING_SETTER(SetCaptionGutter, int, captionGutter_)
CLARIGOS_REPAINTING_SETTER(SetColor, const QColor&, color_)
CLARIGOS_REPAINTING_SETTER(SetCueColor, const QColor&, cueColor_)
CLARIGOS_REPAINTING_SETTER(SetIntroColor, const QColor&, introColor_)
CLARIGOS_REPAINTING_SETTER(SetProgressColor, const QColor&, progressColor_)
CLARIGOS_REPAINTING_SETTER(SetVisibleElements, TProgressElementsSet, visibleElements_)
CLARIGOS_REPAINTING_SETTER(SetLevelBackgroundColor, const QColor&, levelBackgroundColor_)
CLARIGOS_REPAINTING_SETTER(SetLevelsWidth, int, levelsWidth_)
CLARIGOS_REPAINTING_SETTER(SetShowWave, bool, showWave_)
CLARIGOS_REPAINTING_SETTER(SetLevelBorder, bool, levelBorder_)
CLARIGOS_REPAINTING_SETTER(SetWaveColor, const QColor&, waveColor_)
CLARIGOS_REPAINTING_SETTER(SetCtl3D, bool, ctl3D_)
CLARIGOS_REPAINTING_SETTER(SetPaintFadeTime, bool, paintFadeTime_)
CLARIGOS_REPAINTING_SETTER(SetPaintCueIn, bool, paintCueIn_)
CLARIGOS_REPAINTING_SETTER(SetCueInColor, const QColor&, cueInColor_)
CLARIGOS_REPAINTING_SETTER(SetFadeColor, const QColor&, fadeColor_)
CLARIGOS_REPAINTING_SETTER(SetDuration, double, duration_)
CLARIGOS_REPAINTING_SETTER(SetTitle, const QString&, title_)
CLARIGOS_REPAINTING_SETTER(SetPerformer, const QString&, performer_)
CLARIGOS_REPAINTING_SETTER(SetAuthor, const QString&, author_)
CLARIGOS_REPAINTING_SETTER(SetCode, const QString&, code_)
CLARIGOS_REPAINTING_SETTER(SetIntro, double, intro_)
#undef CLARIGOS_REPAINTING_SETTER

void TMvkAudioProgress::SetFadeTimeMS(int value) {
  // Zero and negative fade times are stored as 0, which PaintMarkers draws as a vertical line at
  // CueLeft.
  fadeTimeMS_ = value < 1 ? 0 : value;
  update();
}

// The zone colours repaint only when they change; their dimmed twins are derived while painting.
void TMvkAudioProgress::SetHiLevelColor(const QColor& value) {
  if (value == hiLevelColor_) return;
  hiLevelColor_ = value;
  update();
}
void TMvkAudioProgress::SetLowLevelColor(const QColor& value) {
  if (value == lowLevelColor_) return;
  lowLevelColor_ = value;
  update();
}
void TMvkAudioProgress::SetMidLevelColor(const QColor& value) {
  if (value == midLevelColor_) return;
  midLevelColor_ = value;
  update();
}
void TMvkAudioProgress::SetHiLevelPercent(int value) {
  // Zone sizes and level values repaint only while the level bars are visible; while hidden they
  // are just stored.
  if (value == hiLevelPercent_) return;
  hiLevelPercent_ = value;
  if (ShowAudioLevel()) update();
}
void TMvkAudioProgress::SetMidLevelPercent(int value) {
  if (value == midLevelPercent_) return;
  midLevelPercent_ = value;
  if (ShowAudioLevel()) update();
}
void TMvkAudioProgress::SetMaxLevelValue(int value) {
  maxLevelValue_ = value;
  if (ShowAudioLevel()) update();
}
void TMvkAudioProgress::SetMinLevelValue(int value) {
  minLevelValue_ = value;
  if (ShowAudioLevel()) update();
}

int TMvkAudioProgress::ClampLevel(int value) const {
  // The upper bound is max(min, max), so inverted bounds pin every level to the minimum and
  // std::clamp never gets hi below lo. With bounds 0 and 90, 120 gives 90 and -5 gives 0.
  return std::clamp(value, minLevelValue_, std::max(minLevelValue_, maxLevelValue_));
}

void TMvkAudioProgress::SetLeftLevel(int value) {
  leftLevel_ = ClampLevel(value);
  if (ShowAudioLevel()) update();
}

void TMvkAudioProgress::SetRightLevel(int value) {
  rightLevel_ = ClampLevel(value);
  if (ShowAudioLevel()) update();
}

void TMvkAudioProgress::SetPlayer(TMvkDXPlayer* player) {
  if (player == player_) return;
  TMvkDXPlayer* previous = player_;
  // The previous player's destroyed-signal link is dropped first, so it can no longer null
  // player_.
  disconnect(playerLink_);
  player_ = player;
  // The previous player's back-link is cleared only if it still names this view, so a player since
  // attached to another view keeps that link.
  if (previous && previous->AudioProgress() == this) previous->SetAudioProgress(nullptr);
  if (player) {
    player->SetAudioProgress(this);
    // If the linked player object is destroyed, player_ is nulled so painting and clicks stop
    // calling it. The captured pointer keeps the handler from clearing a newer link.
    playerLink_ = connect(player, &QObject::destroyed, this, [this, player] {
      if (player_ == player) player_ = nullptr;
    });
  }
}

void TMvkAudioProgress::SetPosition(double seconds) {
  position_ = seconds;
  // Intro time left counts down to 0 and stays there once the position passes the intro.
  introRemaining_ = seconds > intro_ ? 0 : intro_ - seconds;
  percent_ = duration_ == 0 ? 0 : seconds * 100 / duration_;
  // Example: pw 400, duration 200 s and position 50 s give percent_ 25 and progressX_
  // ceil(396*25/100)+2 = 101. A zero duration gives 0 percent and x 2.
  progressX_ = static_cast<int>(std::ceil((ProgressWidth() - 4) * percent_ / 100)) + 2;
  update();
}

void TMvkAudioProgress::SetCue(double seconds) {
  cue_ = seconds;
  // The caption is formatted once here from seconds turned into a fraction of a day, then cut to
  // its first 8 characters. Painting only reuses it.
  cueCaption_ = FormatDateTime(QStringLiteral("nn:ss.zzz"), TDateTime(seconds / kSecondsPerDay)).left(8);
  update();
}

void TMvkAudioProgress::OnWaveChanged() {
  // Emptying the cache makes its count differ from the strip width, so PaintWave rebuilds it on
  // the next paint.
  if (pixelPeaks_) pixelPeaks_->Clear();
  if (showWave_) update();
}

int TMvkAudioProgress::ProgressWidth() const {
  // With the level bars shown, two bars plus 8 pixels of gaps are taken from the right: width 400
  // and levelsWidth 10 leave 372.
  return ShowAudioLevel() ? width() - 2 * levelsWidth_ - 8 : width();
}

int TMvkAudioProgress::TimeToX(double seconds) const {
  if (duration_ <= 0) return 0;
  // Maps seconds onto the span between the 2-pixel margins: pw 400, duration 200 and 10 s give
  // round(396*10/200)+2 = 22. A non-positive duration maps every time to 0.
  return RoundHalfEven((ProgressWidth() - 4) * seconds / duration_) + 2;
}

int TMvkAudioProgress::CueLeft() const {
  // The cue area is measured back from the right end. With pw 400, duration 200 and cue 10 s,
  // TimeToX gives 22 and the cue area starts at 400-22-2 = 376. Without a visible cue it starts at
  // pw-2.
  if ((visibleElements_ & veCue) && cue_ > 0) return ProgressWidth() - TimeToX(cue_) - 2;
  return ProgressWidth() - 2;
}

double TMvkAudioProgress::TimeValue() const {
  // Returns days, the unit TDateTime and timeleftOffset_ use; the remaining style ignores the
  // offset.
  if (timeleftStyle_ == tsShowRemaining) return (duration_ - position_) / kSecondsPerDay;
  return position_ / kSecondsPerDay + timeleftOffset_;
}

QString TMvkAudioProgress::TimeText() const {
  const double value = TimeValue();
  // Hidden when the element is off or the value is zero or negative, so the remaining-time text
  // vanishes at the end of the track.
  if (!(visibleElements_ & veTimeLeft) || value <= 0) return QString();
  return FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), TDateTime(value)).left(10);
}

QString TMvkAudioProgress::IntroText() const {
  if (!(visibleElements_ & veIntroTimeLeft) || introRemaining_ <= 0 || intro_ <= 0) return QString();
  return FormatDateTime(QStringLiteral("nn:ss.zzz"), TDateTime(introRemaining_ / kSecondsPerDay)).left(7);
}

QStringList TMvkAudioProgress::CaptionLines() const {
  // The multi style always yields two lines, performer then title, even when one is empty. The
  // single style adds the dash only when both are non-empty.
  if (style_ == asMulti) return {performer_, title_};
  const QString separator = !performer_.isEmpty() && !title_.isEmpty() ? QStringLiteral(" - ") : QString();
  return {performer_ + separator + title_};
}

void TMvkAudioProgress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Each later layer covers the earlier ones: progress fill over areas, wave over fill, and the
  // level background near the end. That background hides any text running past ProgressWidth.
  PaintAreas(painter);
  PaintWave(painter);
  PaintMarkers(painter);
  PaintTexts(painter);
  PaintFrame(painter);
  PaintLevelBackground(painter);
  if (ShowAudioLevel()) {
    int x = 0, h = 0, w = 0, y = 0;
    // Each bar's geometry comes from the overridable GetLevelBar, left bar first.
    GetLevelBar(true, x, h, w, y);
    PaintZoneBar(painter, x, y, h, leftLevel_, w);
    GetLevelBar(false, x, h, w, y);
    PaintZoneBar(painter, x, y, h, rightLevel_, w);
  }
}

void TMvkAudioProgress::PaintAreas(QPainter& painter) {
  const int h = height();
  const int pw = ProgressWidth();
  const int introRight = (visibleElements_ & veIntro) ? TimeToX(intro_) : 2;
  const int cueLeft = CueLeft();
  // Three areas run left to right: intro from x 2 to the intro end, the main colour up to CueLeft,
  // then the cue area to the right edge. The cue area takes cueColor_ only when a cue is set.
  painter.fillRect(QRect(QPoint(2, 2), QPoint(introRight - 1, h - 3)), introColor_);
  painter.fillRect(QRect(QPoint(introRight, 2), QPoint(cueLeft - 1, h - 3)), color_);
  painter.fillRect(QRect(QPoint(cueLeft, 1), QPoint(pw - 1, h - 2)), cue_ > 0 ? cueColor_ : color_);
  if (percent_ > 0) {
    // The fill starts at 2 under the 3D frame and at 1 under the flat one, and ends just before
    // progressX_.
    const int m = ctl3D_ ? 2 : 1;
    painter.fillRect(QRect(QPoint(m, m), QPoint(progressX_ - 1, h - m - 1)), progressColor_);
  }
}

void TMvkAudioProgress::RebuildPixelPeaks() {
  // Each column's peak is the largest sample in its slice, starting from 0, so negative samples
  // count as 0.
  if (!pixelPeaks_) pixelPeaks_ = std::make_unique<TIntegerList>();
  QList<int32_t> columns;
  const int pw = ProgressWidth();
  const int count = waveSamples_.Count();
  // Column i reads samples floor(i*r)+1 to floor((i+1)*r), clamped into range. With 1000 samples
  // over 400 columns, r is 2.5 and column 1 reads samples 3 to 5. With fewer samples than columns,
  // e.g. r 0.5, columns 1 and 2 both read sample 1.
  const double r = static_cast<double>(count) / pw;
  columns.reserve(pw);
  for (int i = 0; i < pw; ++i) {
    const int hi = std::min(static_cast<int>((i + 1) * r), count - 1);
    const int lo = std::max(0, std::min(static_cast<int>(i * r) + 1, hi));
    int32_t value = 0;
    for (int k = lo; k <= hi; ++k) value = std::max(value, waveSamples_.Item(k));
    columns.append(value);
  }
  pixelPeaks_->Assign(TIntegerList(std::move(columns)));
}

void TMvkAudioProgress::PaintWave(QPainter& painter) {
  // paintingWave_ blocks re-entry while a wave is being drawn. Nothing is drawn when the wave is
  // off or the sample list is empty.
  if (!showWave_ || paintingWave_ || waveSamples_.IsEmpty()) return;
  paintingWave_ = true;
  const int pw = ProgressWidth();
  if (pw > 0) {
    // The cache is rebuilt when absent or built for another width, so a resize rebuilds it.
    if (!pixelPeaks_ || pixelPeaks_->Count() != pw) RebuildPixelPeaks();
    const int n = pixelPeaks_->Count();
    const int32_t peak = pixelPeaks_->Max();
    const int h = height();
    painter.setPen(QPen(waveColor_, 1, Qt::SolidLine));
    for (int i = 0; i < n; ++i) {
      const int32_t v = pixelPeaks_->Item(i);
      // After a rebuild n equals pw, so x is simply the column index.
      const int x = peak == 0 ? 0 : pw * i / n;
      // The loudest peak reaches half the height: h 40, peak 1000 and v 500 give y =
      // 40-500*20/1000 = 30. The 64-bit product keeps v*(h/2) from overflowing.
      const int y = peak == 0 ? 0 : h - static_cast<int>(static_cast<int64_t>(v) * (h / 2) / peak);
      // From the bottom edge up to, but not including, y.
      if (y + 1 <= h - 1) painter.drawLine(x, h - 1, x, y + 1);
    }
  }
  paintingWave_ = false;
}

void TMvkAudioProgress::PaintMarkers(QPainter& painter) {
  const int h = height();
  const int pw = ProgressWidth();
  if (paintFadeTime_) {
    // TimeToX includes the 2-pixel margin: 3000 ms with pw 400 and duration 200 gives
    // round(396*3/200)+2 = 8.
    const int f = fadeTimeMS_ < 1 ? 0 : TimeToX(fadeTimeMS_ / 1000.0);
    painter.setPen(fadeColor_);
    // The fade marker slopes from the top at CueLeft down to f pixels further right, stopping at
    // pw-2.
    painter.drawLine(CueLeft(), 0, std::min(CueLeft() + f, pw - 2), h - 1);
  }
  // Drawn only with a linked player, the option on and the player reporting an enabled cue-in
  // above 0 s.
  if (player_ && paintCueIn_ && player_->CueInEnabled() && player_->CueInSecs() > 0) {
    const int x = TimeToX(player_->CueInSecs());
    painter.setPen(cueInColor_);
    painter.drawLine(x, 4, x, h - 5);
  }
}

void TMvkAudioProgress::PaintTexts(QPainter& painter) {
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics(font());
  const int pw = ProgressWidth();
  // The time row sits below the captions: row 3 after two caption rows in the multi style, row 2
  // in the single style.
  const int timeRow = style_ == asMulti ? 3 : 2;
  // Example: multi style, title set and time shown give 3 rows. With the wave on, the count
  // doubles to 6, keeping text in the upper half above the wave, which reaches at most half the
  // height.
  int rows = (style_ == asMulti && !title_.isEmpty() ? 2 : 1) + ((visibleElements_ & veTimeLeft) ? 1 : 0);
  if (showWave_) rows *= 2;
  const double rowHeight = (height() - 4) / static_cast<double>(rows);
  const int pointSize = std::max(0, font().pointSize());
  // Gives the top of a 1-based row inside the 2-pixel border, centred by the font's point size.
  // Height 64 and 3 rows give rowHeight 20; at 8 pt, row 1 starts at 0+2+6 = 8 and row 3 at 40+2+6
  // = 48.
  auto captionTop = [&](int row) {
    return static_cast<int>((row - 1) * rowHeight) + 2 +
           std::max(0, static_cast<int>((rowHeight - pointSize) / 2));
  };
  auto centredX = [&](const QString& text) {
    // Centring never starts left of x 3, so text wider than the strip starts at 3.
    return std::max(3, (pw - metrics.horizontalAdvance(text)) / 2 + ProgressLeft());
  };
  // Drops trailing characters until the text fits within pw-3 pixels.
  auto fit = [&](QString text) {
    while (!text.isEmpty() && metrics.horizontalAdvance(text) > pw - 3) text.chop(1);
    return text;
  };
  // Texts are placed by their top edge, as the strip's rows are.
  auto draw = [&](int x, int top, const QString& text) { painter.drawText(x, top + metrics.ascent(), text); };

  const QStringList lines = CaptionLines();
  // Lines are centred by their full width but drawn fitted, so a trimmed line starts at x 3.
  for (int i = 0; i < lines.size(); ++i) draw(centredX(lines[i]), captionTop(i + 1), fit(lines[i]));
  const int timeTop = captionTop(timeRow);
  const QString time = TimeText();
  if (!time.isEmpty()) draw(centredX(time), timeTop, time);
  const QString intro = IntroText();
  // The intro countdown sits at the left of the time row and the cue caption at its right, each 4
  // pixels from its end.
  if (!intro.isEmpty()) draw(4, timeTop, intro);
  if ((visibleElements_ & veCueTime) && cue_ > 0)
    draw(pw - metrics.horizontalAdvance(cueCaption_) - 4, timeTop, cueCaption_);
}

void TMvkAudioProgress::PaintFrame(QPainter& painter) {
  const int pw = ProgressWidth();
  if (ctl3D_) {
    // The 3D style draws a sunken two-pixel shade over the strip only, leaving the level area
    // alone.
    qDrawShadePanel(&painter, 0, 0, pw, height(), palette(), true, 2);
    return;
  }
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  // The flat frame's right line falls on column pw, which is why the level background starts at
  // pw+1.
  painter.drawRect(0, 0, pw, height() - 1);
}

void TMvkAudioProgress::PaintLevelBackground(QPainter& painter) {
  const int left = ProgressWidth() + 1;
  // With the bars hidden, ProgressWidth equals width, so left lies past the widget and nothing is
  // filled.
  if (left < width()) painter.fillRect(QRect(left, 0, width() - left, height()), levelBackgroundColor_);
}

void TMvkAudioProgress::GetLevelBar(bool left, int& x, int& barHeight, int& barWidth, int& y) const {
  // The right bar sits 2 pixels from the right edge and the left bar a bar width plus 2 pixels
  // before it. Width 400 and levelsWidth 10 put them at 376 and 388.
  x = left ? width() - 2 * levelsWidth_ - 4 : width() - levelsWidth_ - 2;
  y = 0;
  barHeight = height();
  barWidth = levelsWidth_;
}

void TMvkAudioProgress::PaintZoneBar(QPainter& painter, int x, int y, int barHeight, int value,
                                     int barWidth) {
  // With a border, the zones are drawn one pixel inside it on every side.
  const int b = levelBorder_ ? 1 : 0;
  const double range = maxLevelValue_ - minLevelValue_;
  const int top = y + b;
  const int inner = barHeight - 2 * b;
  TZoneBar bar;
  bar.upright = true;
  bar.value = value - minLevelValue_;
  bar.range = range;
  bar.hiPercent = hiLevelPercent_;
  bar.midPercent = midLevelPercent_;
  bar.crossFrom = x + b;
  bar.crossTo = x + barWidth - b;
  bar.fullEnd = top;
  bar.emptyEnd = y + barHeight - b;
  // Edges are y values counted from the top. Without a border, bar height 40, bounds 0..90 and
  // level 45 put the level edge at 40-round(40*45/90) = 20. The hi edge falls at round(40*25/100)
  // = 10 and, with mid 10 %, the mid edge at round(40*35/100) = 14. A non-positive range puts the
  // level edge at the top.
  bar.levelEdge = range <= 0 ? top : barHeight + top - RoundHalfEven(inner * bar.value / range);
  bar.hiEdge = hiLevelPercent_ <= 0 ? top : top + RoundHalfEven(inner * hiLevelPercent_ / 100.0);
  bar.midEdge = midLevelPercent_ <= 0
                    ? bar.hiEdge
                    : top + RoundHalfEven(inner * (hiLevelPercent_ + midLevelPercent_) / 100.0);
  if (levelBorder_) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(x, y, barWidth - 1, barHeight - 1);
  }
  // The pen is cleared so the zone fills have no outline.
  painter.setPen(Qt::NoPen);
  PaintZones(painter, bar, {lowLevelColor_, midLevelColor_, hiLevelColor_});
}

void TMvkAudioProgress::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // With no required modifiers, any click may seek; otherwise every required modifier must be
  // held. By default only Ctrl-clicks move the position.
  const bool shiftOk =
      shiftButtons_ == Qt::NoModifier || (event->modifiers() & shiftButtons_) == shiftButtons_;
  if (allowChangePosition_ && shiftOk) {
    const int span = ProgressWidth() - 4;
    // The click x is scaled by the span without subtracting the margin: span 396, duration 200 and
    // x 198 give 100 s.
    const double target = span > 0 ? at.x() * duration_ / span : 0;
    bool handled = false;
    // The handler sees the old and new positions and may set handled to stop the default seek.
    if (OnClickToPosition) OnClickToPosition(this, position_, target, duration_, event->button(), handled);
    if (!handled && player_) {
      // Left button seeks to the clicked time. Right button seeks to the player's Duration minus
      // its Cue minus 0.5 s, so 200 and 10 give 189.5.
      if (event->button() == Qt::LeftButton)
        player_->SetPosition(target);
      else if (event->button() == Qt::RightButton)
        player_->SetPosition(player_->Duration() - (player_->Cue() + 0.5));
    }
  }
  // OnMouseDown fires on every press, after any seek, whether or not seeking was allowed.
  emit OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
  QWidget::mousePressEvent(event);
}

void TMvkAudioProgress::mouseReleaseEvent(QMouseEvent* event) {
  // OnClick fires only when the button is released inside the widget.
  if (rect().contains(event->position().toPoint())) emit OnClick(this);
  QWidget::mouseReleaseEvent(event);
}

void TMvkAudioProgress::mouseDoubleClickEvent(QMouseEvent* event) {
  emit OnDblClick(this);
  QWidget::mouseDoubleClickEvent(event);
}
