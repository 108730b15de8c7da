/*
 * Walks every descendant widget of a form once. Item views lose their edit triggers. Any other
 * widget with a writable property named "readonly" in any case gets it set to true. Remaining
 * buttons and combo boxes are disabled.
 */
#include "forms/gui/FormReadOnly.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QMetaProperty>
#include <QWidget>

namespace {
// Sets a property named "readonly" in any letter case; false when the widget has none.
bool SetReadOnlyProperty(QWidget* widget) {
  const QMetaObject* meta = widget->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    // The match ignores case, so readOnly and ReadOnly both count; a property that cannot be
    // written is skipped and the search goes on.
    if (QString::fromLatin1(property.name()).compare(QStringLiteral("readonly"), Qt::CaseInsensitive) == 0 &&
        property.isWritable())
      return property.write(widget, true);
  }
  return false;
}
}  // namespace

void SetFormReadOnly(QWidget* form) {
  if (!form) return;
  for (QWidget* widget : form->findChildren<QWidget*>()) {
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
      view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else if (SetReadOnlyProperty(widget)) {
      continue;
    } else if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget)) {
      widget->setEnabled(false);
    }
  }
}
