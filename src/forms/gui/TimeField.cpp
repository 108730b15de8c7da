/*
 * Keeps a last accepted time in time_ and always shows it in kFormat. Typed text is only a
 * proposal until Commit, run on editingFinished, parses it and checks its range. setTime and
 * setTimeRange both pull the stored time into the range and emit timeChanged only on a real
 * change.
 */
#include "forms/gui/TimeField.h"

#include <algorithm>

#include "support/TypedTime.h"
#include "support/UserInteraction.h"

namespace {
const QString kFormat = QStringLiteral("HH:mm:ss");
}

TTimeField::TTimeField(QWidget* parent) : QLineEdit(parent) {
  Show();
  connect(this, &QLineEdit::editingFinished, this, &TTimeField::Commit);
}

void TTimeField::setTime(const QTime& time) {
  // With range 08:00–20:00, a time of 21:30 is kept as 20:00 and 07:00 is kept as 08:00.
  const QTime kept = std::clamp(time, minimum_, maximum_);
  const bool changed = kept != time_;
  time_ = kept;
  Show();
  if (changed) emit timeChanged(time_);
}

void TTimeField::setTimeRange(const QTime& minimum, const QTime& maximum) {
  minimum_ = minimum;
  // std::clamp needs the minimum not to be after the maximum. A reversed pair collapses to one
  // time: 10:00 and 09:00 give a range of 10:00–10:00.
  maximum_ = std::max(minimum, maximum);
  // Re-applies the current time so that it moves into the new range, emitting timeChanged when it
  // had to move.
  setTime(time_);
}

bool TTimeField::Commit() {
  // Text equal to the shown time is accepted without parsing, so leaving the field again does not
  // check it twice.
  if (text() == time_.toString(kFormat)) return true;
  const QString typed = text();
  QString reason;
  const QTime time = ParseTypedTime(typed, &reason);
  // A parse failure keeps the reason from ParseTypedTime. A parsed time gets a range reason only
  // when it falls outside the range, and beyondMaximum_ is added only for times past the maximum.
  if (time.isValid() && (time < minimum_ || time > maximum_))
    reason =
        QStringLiteral("La hora %1 está fuera de lo que se puede elegir: debe estar entre las %2 y las %3")
            .arg(time.toString(kFormat), minimum_.toString(kFormat), maximum_.toString(kFormat)) +
        (time > maximum_ && !beyondMaximum_.isEmpty() ? QStringLiteral("; ") + beyondMaximum_ : QString()) +
        u'.';
  if (!reason.isEmpty()) {
    // Back to the accepted time before the message takes the focus, so that leaving the field for the
    // message does not check it again.
    Show();
    Interaction().ShowMessage(TMessageKind::Error, reason);
    return false;
  }
  setTime(time);
  return true;
}

void TTimeField::Show() { setText(time_.toString(kFormat)); }
