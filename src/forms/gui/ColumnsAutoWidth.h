#pragma once
// Columns fitted to a grid's width: the visible columns keep their proportions and together fill the
// view's width whenever the view changes size (and when fitted on request).
class QTableView;

void FitColumnsToWidth(QTableView* view);
// Keeps the columns fitted from now on.
void KeepColumnsFitted(QTableView* view);
