/*
 * Scales the visible columns of a table so together they fill its viewport; KeepColumnsFitted
 * attaches a watcher, owned by the view, that refits on each viewport resize.
 */
#include "forms/gui/ColumnsAutoWidth.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

namespace {
class TFitter : public QObject {
 public:
  explicit TFitter(QTableView* view) : QObject(view), view_(view) {
    view->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) FitColumnsToWidth(view_);
    // Returns false so the resize still reaches the viewport.
    return false;
  }

 private:
  QTableView* view_;
};
}  // namespace

void FitColumnsToWidth(QTableView* view) {
  QHeaderView* header = view->horizontalHeader();
  const int available = view->viewport()->width();
  int total = 0;
  int last = -1;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int section = header->logicalIndex(visual);
    if (header->isSectionHidden(section)) continue;
    total += header->sectionSize(section);
    last = section;
  }
  // Nothing changes when nothing is visible, the viewport has no width, or the widths already fit.
  if (total <= 0 || available <= 0 || total == available) return;
  int used = 0;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int section = header->logicalIndex(visual);
    if (header->isSectionHidden(section)) continue;
    // The last column takes what rounding left over.
    const int width =
        section == last
            ? available - used
            : std::max(header->minimumSectionSize(),
                       static_cast<int>(qint64(header->sectionSize(section)) * available / total));
    header->resizeSection(section, std::max(width, header->minimumSectionSize()));
    used += header->sectionSize(section);
  }
}

void KeepColumnsFitted(QTableView* view) { new TFitter(view); }
