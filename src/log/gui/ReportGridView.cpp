#include "log/gui/ReportGridView.h"

#include "log/ReportColumns.h"

void TReportGridView::keyboardSearch(const QString& search) {
  const QModelIndex current = currentIndex();
  const auto& columns = ReportColumns();
  // The match column after a batch lies past the report's columns: its texts are verdicts, not keys.
  if (current.isValid() && (current.column() >= int(columns.size()) ||
                            columns[size_t(current.column())].view != TColumnView::Text)) {
    for (int c = 0; c < int(columns.size()); ++c)
      if (columns[size_t(c)].field == u"Clave")
        selectionModel()->setCurrentIndex(model()->index(current.row(), c), QItemSelectionModel::NoUpdate);
  }
  QTableView::keyboardSearch(search);
}
