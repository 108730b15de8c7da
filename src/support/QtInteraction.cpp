/*
 * Implements the user-interaction interface with Qt message boxes and file dialogs, plus the
 * program's own password and text-list windows; the boxes and dialogs are parented to the active
 * window. InstallQtInteraction installs this implementation together with a progress-view factory
 * that builds TMvkfrmProgress windows.
 */
#include "support/QtInteraction.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "support/MvkProgressWindow.h"
#include "support/PasswordDialog.h"
#include "support/ViewStringListWindow.h"

namespace {
QString CaptionOr(const QString& caption) {
  // An empty caption falls back to the application's display name.
  return caption.isEmpty() ? QApplication::applicationDisplayName() : caption;
}
}  // namespace

// Releases any override cursor this object still holds, so the application cursor is not left
// busy.
TQtInteraction::~TQtInteraction() { SetBusyCursor(false); }

void TQtInteraction::ShowMessage(TMessageKind kind, const QString& text, const QString& caption) {
  const QMessageBox::Icon icon = kind == TMessageKind::Error     ? QMessageBox::Critical
                                 : kind == TMessageKind::Warning ? QMessageBox::Warning
                                                                 : QMessageBox::Information;
  QMessageBox box(icon, CaptionOr(caption), text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

bool TQtInteraction::Confirm(const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Question, CaptionOr(caption), text, QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  // The Yes button is relabelled in Spanish with S as its accelerator, and it is made the default
  // so that Enter confirms.
  box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

QString TQtInteraction::SelectFolder(const QString& caption, const QString& startFolder) {
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, startFolder);
}

QString TQtInteraction::SelectSaveFile(const QString& caption, const QString& suggested,
                                       const QString& filter) {
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggested, filter);
}

bool TQtInteraction::InputPassword(const QString& caption, const QString& prompt, QString& value) {
  return ::InputPassword(caption, prompt, value);
}

void TQtInteraction::ProcessEvents() { QApplication::processEvents(); }

void TQtInteraction::SetBusyCursor(bool busy) {
  // Qt stacks override cursors, so each set needs one restore. cursorOverridden_ makes repeated
  // calls with the same value do nothing and keeps this object's share of the stack at most one
  // deep.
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
  InstallProgressViewFactory(
      [](std::function<void()> onCancel) { return std::make_unique<TMvkfrmProgress>(std::move(onCancel)); });
}
