#pragma once
// Cell hints of a data grid: over a data cell, the hint is the value, in the hovered row, of the field
// that carries the cell's field's hint: the one hintFields pairs with it ("Campo=CampoHint", pairs
// separated by "," or ";"), else the field named like it plus "_HINT". The hint shows at the mouse for
// 2.5 seconds; leaving the data cells hides it. The grid's model must be a TQueryRowsModel.
#include <QString>

class QModelIndex;
class QPoint;
class QTableView;

// The hint text of a cell; empty when it has none.
QString GridCellHintText(const QTableView& view, const QModelIndex& index,
                         const QString& hintFields = QString());
// Called with the mouse position in the view's viewport (its mouse-move handler).
void ShowGridCellHint(QTableView* view, const QPoint& position, const QString& hintFields = QString());
