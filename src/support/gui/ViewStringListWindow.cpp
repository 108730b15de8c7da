/*
 * Shows lines in a read-only list under a prompt inside the OK/Cancel frame, with the widgets
 * built from a designer form onto the frame's main panel. The constructor records the designed
 * prompt height and list top. SetPrompt then grows the prompt and pushes the list down for a
 * prompt of several lines, and returns both to the design for a single line. Reanchor follows each
 * move. Saving writes UTF-8 lines, each ending in CR LF, to a file chosen in a save dialog.
 */
#include "support/gui/ViewStringListWindow.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "forms/gui/Anchors.h"
#include "support/UserInteraction.h"
#include "ui_ViewStringListWindow.h"

TFrmViewStringList::TFrmViewStringList(QWidget* parent)
    : TFrmOKCancel(parent), ui_(std::make_unique<Ui_FrmViewStringList>()) {
  SetupFormUi(*ui_, pnlMain());
  // Read before any prompt is set, so they hold the form's designed values.
  designedPromptHeight_ = ui_->lblPrompt->height();
  designedListTop_ = ui_->MemStrings->y();
  SetSizeable(true);
  ui_->actGuardar->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  ui_->btnGuardar->setDefaultAction(ui_->actGuardar);
  connect(ui_->actGuardar, &QAction::triggered, this, &TFrmViewStringList::actGuardarExecute);
  SetShowCancel(false);
}

// Defined here, where Ui_FrmViewStringList is a complete type, so the unique_ptr can delete it.
TFrmViewStringList::~TFrmViewStringList() = default;

QLabel* TFrmViewStringList::lblPrompt() const { return ui_->lblPrompt; }
QPlainTextEdit* TFrmViewStringList::MemStrings() const { return ui_->MemStrings; }
QAction* TFrmViewStringList::actGuardar() const { return ui_->actGuardar; }

// With Cancel, OK stands 87 pixels to its left; without it, OK takes its place.
void TFrmViewStringList::SetShowCancel(bool show) {
  btnCancelar()->setVisible(show);
  btnAceptar()->setGeometry(btnCancelar()->geometry().translated(show ? -87 : 0, 0));
  Reanchor(btnAceptar());
}

// A prompt of several lines pushes the list down instead of hiding behind it; one line keeps the design.
void TFrmViewStringList::SetPrompt(const QString& prompt) {
  QLabel* label = ui_->lblPrompt;
  label->setText(prompt);
  const bool severalLines = prompt.contains(u'\n');
  // Several lines: at least the design height, more if the text needs it. One line: back to the
  // design height, even after a longer prompt.
  label->resize(label->width(), severalLines ? std::max(designedPromptHeight_, label->sizeHint().height())
                                             : designedPromptHeight_);
  Reanchor(label);
  QRect list = ui_->MemStrings->geometry();
  // For example, a prompt ending at y=60 moves the list's top to 62 when the designed top is
  // lower; setTop keeps the bottom edge, so the list gets shorter.
  list.setTop(severalLines ? std::max(designedListTop_, label->geometry().bottom() + 2) : designedListTop_);
  ui_->MemStrings->setGeometry(list);
  Reanchor(ui_->MemStrings);
}

void TFrmViewStringList::SetLines(const QStringList& lines) {
  ui_->MemStrings->setPlainText(lines.join(u'\n'));
}

// Splits on newline, so an empty list comes back as one empty line.
QStringList TFrmViewStringList::Lines() const { return ui_->MemStrings->toPlainText().split(u'\n'); }

bool TFrmViewStringList::SaveTo(const QString& fileName, QString& error) const {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  QByteArray bytes;
  // CR LF follows every line, the last one included; toUtf8 adds no byte order mark.
  for (const QString& line : Lines()) bytes += line.toUtf8() + "\r\n";
  // A short write and a failed commit both fail, and an uncommitted QSaveFile leaves the target
  // file untouched.
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

void TFrmViewStringList::actGuardarExecute() {
  QFileDialog dialog(this, QStringLiteral("Guardar en archivo.."));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("*.txt"));
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  // Proposes the program's file name; txt is added only when the chosen name has no suffix.
  dialog.selectFile(QFileInfo(QApplication::applicationFilePath()).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString error;
  if (!SaveTo(dialog.selectedFiles().constFirst(), error))
    QMessageBox::critical(this, windowTitle(), QStringLiteral("No se pudo guardar el archivo: ") + error);
}

int ShowStringListWindow(const QString& caption, const QString& prompt, bool showCancel,
                         const QStringList& lines) {
  // A stack dialog over the active window; it is gone once the result has been mapped.
  TFrmViewStringList window(QApplication::activeWindow());
  window.SetShowCancel(showCancel);
  window.setWindowTitle(caption);
  window.SetPrompt(prompt);
  window.SetLines(lines);
  return window.exec() == QDialog::Accepted ? kModalOk : kModalCancel;
}
