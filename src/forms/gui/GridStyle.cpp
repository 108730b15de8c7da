/*
 * Gives a table view alternating row colours and one style sheet for rows, grid lines, selection
 * and header sections; the inactive rule repeats the selection colours so the selection looks
 * unchanged without focus.
 */
#include "forms/gui/GridStyle.h"

#include <QHeaderView>
#include <QTableView>

namespace {
const char* const kGridStyleSheet =
    "QTableView { background: white; alternate-background-color: #F2F2F2; gridline-color: #D2D2D2;"
    " selection-background-color: #3875D7; selection-color: white; }"
    "QTableView:!active { selection-background-color: #3875D7; selection-color: white; }"
    "QHeaderView::section { background: #D2D2D2; border: none; border-right: 1px solid #B4B4B4;"
    " border-bottom: 1px solid #B4B4B4; padding: 2px 4px; font-weight: bold; }";
}  // namespace

void ApplyGridStyle(QTableView* view) {
  // alternate-background-color only shows once alternating rows are switched on.
  view->setAlternatingRowColors(true);
  view->setStyleSheet(QString::fromLatin1(kGridStyleSheet));
}
