#pragma once
// Stored grid layouts: the column layout of a table view (its header's state: widths, order, hidden
// columns) kept per user between runs, in the user settings group GetFormSettingsKey(form class), one
// entry per view. Shared by the base forms and the report window.
#include <QString>

class QTableView;
class QWidget;

// The default entry name of a view: the names of the named widgets between form and view, outermost
// first, then the view's own name, joined by "_" ("pnlMain_dbtvCatalog"). Unnamed widgets and Qt's
// internal ones ("qt_...") are left out.
QString GridStorageName(const QWidget* view, const QWidget* form);

// Applies the stored layout; false, leaving the view as it is, when nothing is stored or what is stored
// has more columns than the view's model (a layout of another program version).
bool RestoreGridLayout(QTableView& view, const QString& formClassName, const QString& storageName);
void SaveGridLayout(const QTableView& view, const QString& formClassName, const QString& storageName);
// Deletes the stored entry, so that the designed layout returns the next time the view is built.
void ResetGridLayout(const QString& formClassName, const QString& storageName);
bool GridLayoutStored(const QString& formClassName, const QString& storageName);
