#pragma once
// A push button bound to an action, as a button with an action property: it shows the action's text,
// icon, tool tip and enabled state as they change (showing or hiding the button is the form's), and a click
// triggers the action.
class QAbstractButton;
class QAction;

void BindToAction(QAbstractButton* button, QAction* action);
