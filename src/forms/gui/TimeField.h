#pragma once
// A time-of-day field that takes what a person types whole ("110000" or "11:00:00", see TypedTime.h)
// instead of editing hours, minutes and seconds apart. The text is checked when the field is left or
// Enter is pressed: a time that is not one, or is outside the field's range, is refused with one message
// that says why, and the field goes back to its last accepted time.
#include <QLineEdit>
#include <QTime>

class TTimeField : public QLineEdit {
  Q_OBJECT
 public:
  explicit TTimeField(QWidget* parent = nullptr);

  // The last accepted time.
  QTime time() const { return time_; }
  // Shown at once; a time outside the range is brought to its nearer end.
  void setTime(const QTime& time);
  void setTimeRange(const QTime& minimum, const QTime& maximum);
  QTime minimumTime() const { return minimum_; }
  QTime maximumTime() const { return maximum_; }
  // Why nothing past the maximum can be chosen, said when a later time is refused (empty: nothing more).
  void setBeyondMaximum(const QString& reason) { beyondMaximum_ = reason; }
  // Accepts the typed text, or refuses it with its message; true when the field holds an accepted time.
  bool Commit();

 signals:
  void timeChanged(const QTime& time);

 private:
  void Show();

  QTime time_ = QTime(0, 0);
  QTime minimum_ = QTime(0, 0);
  QTime maximum_ = QTime(23, 59, 59, 999);
  QString beyondMaximum_;
};
