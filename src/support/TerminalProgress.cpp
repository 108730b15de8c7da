/*
 * Draws the levels of a progress operation as one text line on a FILE stream. Each change to a bar
 * stores it and calls Render. Render builds the line with Line and prints it only when it differs
 * from the last one printed. On a terminal it redraws in place; elsewhere percentages are cut to
 * tenths so fewer lines are written. InstallTerminalProgress makes every new progress view one of
 * these.
 */
#include "support/TerminalProgress.h"

#include <unistd.h>

#include <QStringList>
#include <algorithm>

TTerminalProgressView::TTerminalProgressView(std::FILE* out)
    : out_(out), terminal_(::isatty(::fileno(out)) != 0) {}

TTerminalProgressView::~TTerminalProgressView() {
  // Ends an in-place line so that later output starts on a fresh line.
  if (terminal_ && !lastPrinted_.isEmpty()) std::fputc('\n', out_);
  std::fflush(out_);
}

void TTerminalProgressView::SetCaption(const QString&) {}

void TTerminalProgressView::AddBar(int max, const QString& title) { bars_.push_back({title, max, 0}); }

void TTerminalProgressView::SetBarPosition(int index, int position) {
  // at() throws std::out_of_range for an index with no bar.
  bars_.at(static_cast<size_t>(index)).position = position;
  Render();
}

void TTerminalProgressView::SetBarMax(int index, int max) {
  bars_.at(static_cast<size_t>(index)).max = max;
  Render();
}

void TTerminalProgressView::SetBarTitle(int index, const QString& title) {
  bars_.at(static_cast<size_t>(index)).title = title;
  Render();
}

void TTerminalProgressView::RemoveLastBar() {
  if (!bars_.empty()) bars_.pop_back();
  Render();
}

QString TTerminalProgressView::Line(bool coarse) const {
  QStringList parts;
  for (const TBar& bar : bars_) {
    QString figure;
    if (bar.max > 0) {
      // 100LL keeps position*100 from overflowing int. Example: position 3, max 8 gives 37, and
      // coarse gives 30; values outside 0..max clamp to 0 or 100.
      int percent = std::clamp(static_cast<int>(100LL * bar.position / bar.max), 0, 100);
      if (coarse) percent -= percent % 10;
      figure = QStringLiteral("%1%").arg(percent);
    } else {
      // Without a positive max the raw count is shown instead of a percentage.
      figure = QString::number(bar.position);
    }
    parts << (bar.title.isEmpty() ? figure : bar.title + u' ' + figure);
  }
  return parts.join(QStringLiteral(" | "));
}

void TTerminalProgressView::Render() {
  const QString line = Line(!terminal_);
  // With no bars the line is empty and nothing is printed, and lastPrinted_ is kept.
  if (line == lastPrinted_ || line.isEmpty()) return;
  lastPrinted_ = line;
  const QByteArray bytes = line.toUtf8();
  if (terminal_)
    std::fprintf(out_, "\r\033[K%s", bytes.constData());
  else
    std::fprintf(out_, "%s\n", bytes.constData());
  std::fflush(out_);
}

void InstallTerminalProgress() {
  // The factory ignores its callback argument; each view writes to stderr.
  InstallProgressViewFactory([](std::function<void()>) { return std::make_unique<TTerminalProgressView>(); });
}
