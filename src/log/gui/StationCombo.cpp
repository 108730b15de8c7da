/*
 * Draws the combo's frame as the style does, then its label with the chosen name elided to the
 * width of the style's edit field. The tip is kept on the whole name.
 */
#include "log/gui/StationCombo.h"

#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

TStationCombo::TStationCombo(QWidget* parent) : QComboBox(parent) {
  // The tip follows each change of choice that emits this signal; event catches the changes made
  // with signals blocked.
  connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) { setToolTip(text); });
}

QRect TStationCombo::TextArea(const QStyleOptionComboBox& option) const {
  return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString TStationCombo::ShownText() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Uses the same rectangle and elision as paintEvent, so it matches the drawn text.
  return fontMetrics().elidedText(option.currentText, Qt::ElideRight, TextArea(option).width());
}

void TStationCombo::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, TextArea(option).width());
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

// The list may have been filled with its signals blocked: the tip is taken from the choice when it shows.
bool TStationCombo::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) setToolTip(currentText());
  return QComboBox::event(event);
}
