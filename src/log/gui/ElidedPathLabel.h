#pragma once
// A path shown whole when it fits, else shortened in its middle (its start and its last folders stay).
// text() is always the whole path; the label asks for no width of its own, so a long path never widens
// its window.
#include <QLabel>

class TElidedPathLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
