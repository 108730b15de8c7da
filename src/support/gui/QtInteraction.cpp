/*
 * Answers the core's user-interaction interface with Qt dialogs, each opened modally over the
 * active window. InstallQtInteraction registers this object together with a progress-view factory
 * that builds TMvkfrmProgress windows. An empty caption falls back to the application's display
 * name in message boxes and in the save dialog. One flag tracks the busy cursor, so overrides
 * never stack and the destructor releases any override still in place.
 */
#include "support/gui/QtInteraction.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "support/gui/MvkProgressWindow.h"
#include "support/gui/PasswordDialog.h"
#include "support/gui/ViewStringListWindow.h"

namespace {
QString CaptionOr(const QString& caption) {
  return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}

// Any kind other than Error or Warning shows the information icon.
QMessageBox::Icon IconOf(TMessageKind kind) {
  return kind == TMessageKind::Error     ? QMessageBox::Critical
         : kind == TMessageKind::Warning ? QMessageBox::Warning
                                         : QMessageBox::Information;
}
}  // namespace

TQtInteraction::~TQtInteraction() { SetBusyCursor(false); }

void TQtInteraction::ShowMessage(TMessageKind kind, const QString& text, const QString& caption) {
  QMessageBox box(IconOf(kind), CaptionOr(caption), text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

bool TQtInteraction::Confirm(const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Question, CaptionOr(caption), text, QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  // Only the Yes button is relabelled; No keeps its standard text.
  box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

bool TQtInteraction::Choose(TMessageKind kind, const QString& text, const QString& caption,
                            const QString& firstButton, const QString& secondButton) {
  QMessageBox box(IconOf(kind), CaptionOr(caption), text, QMessageBox::NoButton,
                  QApplication::activeWindow());
  QPushButton* first = box.addButton(firstButton, QMessageBox::AcceptRole);
  // The second button is the escape button, so pressing Esc or closing the box counts as the
  // second choice.
  box.setEscapeButton(box.addButton(secondButton, QMessageBox::RejectRole));
  box.setDefaultButton(first);
  box.exec();
  // Returns true only when the first button was clicked.
  return box.clickedButton() == first;
}

QString TQtInteraction::SelectFolder(const QString& caption, const QString& startFolder) {
  // Returns an empty string when the user cancels.
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, startFolder);
}

// No folder is given: the dialog opens where the person saved last in this run.
QString TQtInteraction::SelectSaveFile(const QString& caption, const QString& filter,
                                       const QString& defaultSuffix, const QString& proposedName) {
  QFileDialog dialog(QApplication::activeWindow(), CaptionOr(caption));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(defaultSuffix);
  dialog.selectFile(proposedName);
  // An empty string means that no file was chosen.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

bool TQtInteraction::InputPassword(const QString& caption, const QString& prompt, QString& value) {
  // The global function is named with :: because the member of the same name would otherwise hide
  // it.
  return ::InputPassword(caption, prompt, value);
}

void TQtInteraction::ProcessEvents() { QApplication::processEvents(); }

void TQtInteraction::SetBusyCursor(bool busy) {
  // Repeated calls with the same value do nothing, so each restore matches exactly one override.
  if (busy == cursorOverridden_) return;
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
  cursorOverridden_ = busy;
}

int TQtInteraction::ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                                  const QStringList& lines) {
  return ShowStringListWindow(caption, prompt, showCancel, lines);
}

void InstallQtInteraction() {
  InstallUserInteraction(std::make_unique<TQtInteraction>());
  // Each progress request gets a new window, which takes ownership of its cancel callback.
  InstallProgressViewFactory(
      [](std::function<void()> onCancel) { return std::make_unique<TMvkfrmProgress>(std::move(onCancel)); });
}
