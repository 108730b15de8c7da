#pragma once
// The line under the report grid that says which station and dates the rows were loaded for. At any
// width the dates show whole: only the station's name gives way, ending in "…"; the whole line is the
// tip.
#include <QLabel>

class TRowsSourceLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TRowsSourceLabel(QWidget* parent = nullptr);

  // station empty or dates empty: the label is blank.
  void SetSource(const QString& station, const QString& dates);
  QString WholeText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();

  QString station_;
  QString dates_;
};
