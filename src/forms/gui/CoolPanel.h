#pragma once
// TCoolPanel: a panel with rounded corners. Its colour, border colour, corner arc, which corners are
// rounded, which sides are drawn and whether it looks raised are properties: each setter stores the
// value and repaints.
#include <QColor>
#include <QWidget>

class TCoolPanel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor background READ Background WRITE SetBackground)
  Q_PROPERTY(QColor borderColor READ BorderColor WRITE SetBorderColor)
  Q_PROPERTY(int cornerArc READ CornerArc WRITE SetCornerArc)
  Q_PROPERTY(Corners roundedCorners READ RoundedCorners WRITE SetRoundedCorners)
  Q_PROPERTY(Qt::Edges drawnSides READ DrawnSides WRITE SetDrawnSides)
  Q_PROPERTY(bool raised READ Raised WRITE SetRaised)
 public:
  enum Corner { TopLeft = 0x1, TopRight = 0x2, BottomLeft = 0x4, BottomRight = 0x8 };
  Q_DECLARE_FLAGS(Corners, Corner)
  Q_FLAG(Corners)

  explicit TCoolPanel(QWidget* parent = nullptr);

  QColor Background() const { return background_; }
  void SetBackground(const QColor& color);
  QColor BorderColor() const { return border_; }
  void SetBorderColor(const QColor& color);
  int CornerArc() const { return arc_; }
  void SetCornerArc(int arc);
  Corners RoundedCorners() const { return corners_; }
  void SetRoundedCorners(Corners corners);
  Qt::Edges DrawnSides() const { return sides_; }
  void SetDrawnSides(Qt::Edges sides);
  bool Raised() const { return raised_; }
  void SetRaised(bool raised);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor background_{210, 210, 210};
  QColor border_{Qt::gray};
  int arc_ = 20;
  Corners corners_ = Corners(TopLeft | TopRight | BottomLeft | BottomRight);
  Qt::Edges sides_ = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
  bool raised_ = true;
};
