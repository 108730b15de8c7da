#pragma once
// The report's grid: typing searches the key column when the focused column shows no text (the tick
// box, the image of the audio kind).
#include <QTableView>

class TReportGridView : public QTableView {
  Q_OBJECT
 public:
  using QTableView::QTableView;
  void keyboardSearch(const QString& search) override;
};
