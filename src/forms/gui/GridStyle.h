#pragma once
// The forms' style repository: the one grid table style that dialogs apply to their lists (white rows
// alternating with a light grey, a blue selection that stays visible when the grid loses the focus,
// grey column headers in the button panel's colour).
class QTableView;

void ApplyGridStyle(QTableView* view);
