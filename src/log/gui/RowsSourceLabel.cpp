/*
 * Shows which station and dates the grid's rows came from. The text is refitted whenever the
 * source or the width changes, so only the station's name is shortened.
 */
#include "log/gui/RowsSourceLabel.h"

#include <QFontMetrics>
#include <QSizePolicy>
#include <algorithm>

namespace {
QString Line(const QString& station, const QString& dates) {
  return QStringLiteral("Filas de la estación %1, %2").arg(station, dates);
}
}  // namespace

TRowsSourceLabel::TRowsSourceLabel(QWidget* parent) : QLabel(parent) {
  // Its width is what the footer leaves it, never what the text asks for: the count beside it stays apart.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setMinimumWidth(0);
}

void TRowsSourceLabel::SetSource(const QString& station, const QString& dates) {
  station_ = station;
  dates_ = dates;
  setToolTip(WholeText());
  Fit();
}

QString TRowsSourceLabel::WholeText() const { return dates_.isEmpty() ? QString() : Line(station_, dates_); }

void TRowsSourceLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void TRowsSourceLabel::Fit() {
  if (dates_.isEmpty()) return clear();
  const QFontMetrics metrics(font());
  const QString whole = WholeText();
  // Before the label is shown, its width means nothing, so the whole line is set and the later
  // resize refits it.
  if (!isVisible() || metrics.horizontalAdvance(whole) <= contentsRect().width()) return setText(whole);
  // The station gets what the line without it leaves. At 300 px wide with 180 px for the rest, the
  // name is cut to 120 px; a negative room is held at 0.
  const int room = contentsRect().width() - metrics.horizontalAdvance(Line(QString(), dates_));
  setText(Line(metrics.elidedText(station_, Qt::ElideRight, std::max(room, 0)), dates_));
}
