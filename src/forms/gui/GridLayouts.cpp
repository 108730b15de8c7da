/*
 * Keeps table header states in the user settings, under the form's settings key plus a name for
 * each view. Save, reset and the stored check touch only the settings. Restore applies a stored
 * state to the view's horizontal header. GridStorageName builds the default name from the widgets
 * between the form and the view.
 */
#include "forms/gui/GridLayouts.h"

#include <QHeaderView>
#include <QSettings>
#include <QStringList>
#include <QTableView>

#include "support/SettingsKeys.h"

namespace {
QString EntryKey(const QString& formClassName, const QString& storageName) {
  return GetFormSettingsKey(formClassName) + u'/' + storageName;
}
}  // namespace

QString GridStorageName(const QWidget* view, const QWidget* form) {
  QStringList names{view->objectName()};
  // Walks up from the view's parent and stops at form or at the top; if form is not an ancestor,
  // every named ancestor is included.
  for (const QWidget* w = view->parentWidget(); w && w != form; w = w->parentWidget()) {
    const QString name = w->objectName();
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) names.prepend(name);
  }
  return names.join(u'_');
}

bool RestoreGridLayout(QTableView& view, const QString& formClassName, const QString& storageName) {
  const QByteArray stored = OpenUserSettings()->value(EntryKey(formClassName, storageName)).toByteArray();
  // Nothing is restored without a stored state or without a model, because the column check needs
  // the model.
  if (stored.isEmpty() || !view.model()) return false;
  QHeaderView* header = view.horizontalHeader();
  // Taken before restoring, so that a failed or mismatched restore can be undone.
  const QByteArray designed = header->saveState();
  // The header takes every section the state names, also ones the model lacks: undo such a restore.
  if (!header->restoreState(stored) || header->count() != view.model()->columnCount()) {
    header->restoreState(designed);
    return false;
  }
  return true;
}

void SaveGridLayout(const QTableView& view, const QString& formClassName, const QString& storageName) {
  // Overwrites any earlier entry for the same form and view name.
  OpenUserSettings()->setValue(EntryKey(formClassName, storageName), view.horizontalHeader()->saveState());
}

void ResetGridLayout(const QString& formClassName, const QString& storageName) {
  OpenUserSettings()->remove(EntryKey(formClassName, storageName));
}

bool GridLayoutStored(const QString& formClassName, const QString& storageName) {
  return OpenUserSettings()->contains(EntryKey(formClassName, storageName));
}
