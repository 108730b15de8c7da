/*
 * Keeps a button showing an action's state and makes its clicks trigger the action.
 */
#include "forms/gui/ActionButton.h"

#include <QAbstractButton>
#include <QAction>

void BindToAction(QAbstractButton* button, QAction* action) {
  auto follow = [button, action] {
    button->setText(action->text());
    button->setIcon(action->icon());
    button->setToolTip(action->toolTip());
    button->setEnabled(action->isEnabled());
  };
  follow();
  // With the button as context, the connection ends when the button is destroyed.
  QObject::connect(action, &QAction::changed, button, follow);
  QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
}
