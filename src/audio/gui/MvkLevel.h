/*
 * Declares the level meter as a QWidget implementing TPlayerLevelView. Setters store the value and
 * repaint; SetLevel, SetMinValue and SetMaxValue also keep the level inside the bounds. The bar's
 * pixel geometry is derived only while painting, from the style and the border inset.
 */
#pragma once
// TMvkLevel shows one channel's level as a bar of three coloured zones, upright or lying, with a
// choice of borders and optional tick lines. The player drives it through TPlayerLevelView.
#include <QColor>
#include <QWidget>

#include "audio/PlayerViews.h"

class TMvkLevel : public QWidget, public TPlayerLevelView {
  Q_OBJECT
 public:
  enum TLevelStyle { lsHorizontal, lsVertical };
  // Lowered and raised draw a two-tone bevel, flat a black rectangle filled with the window
  // colour, none draws nothing.
  enum TBorderStyle { bsLowered, bsRaised, bsFlat, bsNone };

  explicit TMvkLevel(QWidget* parent = nullptr);

  int TickHeight() const { return tickHeight_; }
  void SetTickHeight(int value);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  int Level() const { return level_; }
  void SetLevel(int value) override;
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value);
  int MinValue() const override { return minValue_; }
  void SetMinValue(int value);
  QColor HiLevelColor() const { return hiColor_; }
  void SetHiLevelColor(const QColor& color);
  QColor LowLevelColor() const { return lowColor_; }
  void SetLowLevelColor(const QColor& color);
  QColor MidLevelColor() const { return midColor_; }
  void SetMidLevelColor(const QColor& color);
  int HiLevelPercent() const { return hiPercent_; }
  void SetHiLevelPercent(int value);
  int MidLevelPercent() const { return midPercent_; }
  void SetMidLevelPercent(int value);
  TLevelStyle Style() const { return style_; }
  void SetStyle(TLevelStyle value);

  QObject* ViewObject() override { return this; }
  // The border inset: 2 lowered or raised, 1 flat, 0 none.
  int Inset() const;

 signals:
  void OnClick(TMvkLevel* sender);
  void OnDblClick(TMvkLevel* sender);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void PaintBorder(QPainter& painter);
  void PaintTicks(QPainter& painter);

  // Pixels between tick lines, which repeat every tickHeight_+1 pixels; 0 turns ticks off.
  int tickHeight_ = 0;
  TBorderStyle borderStyle_ = bsLowered;
  int level_ = 0;
  int maxValue_ = 90;
  int minValue_ = 0;
  QColor hiColor_ = Qt::red;
  QColor lowColor_ = Qt::green;
  QColor midColor_ = Qt::yellow;
  // Top zone share in percent; the mid zone follows it, so 25 and 20 put the mid edge at 45 % of
  // the bar.
  int hiPercent_ = 25;
  int midPercent_ = 20;
  TLevelStyle style_ = lsVertical;
};
