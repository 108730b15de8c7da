#pragma once
// Makes every editor of a form read-only so that an item can be shown without allowing changes: text
// and number editors become read-only, widgets with a "readOnly" property get it set, item views stop
// editing, and buttons, check boxes and selection lists are disabled (enable again the ones needed).
class QWidget;

void SetFormReadOnly(QWidget* form);
