#pragma once
// The report window's station list: a name too long for the box ends in "…" instead of being cut in
// mid-letter, and the whole name of the station chosen is the box's tip.
#include <QComboBox>

class TStationCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit TStationCombo(QWidget* parent = nullptr);
  // The chosen name as the box shows it at its present width.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  QRect TextArea(const class QStyleOptionComboBox& option) const;
};
