/*
 * Shows a read-only list of lines under a bold prompt in a modal dialog, with a save tool button
 * and a right-click action that write the lines to a text file. The constructor creates every
 * widget as a child of the dialog and wires the save action, OK and Cancel. Layout is done by
 * hand, measured against a design size of 680 by 458: PlaceWidgets runs on every resize and prompt
 * change, and PlaceButtons runs whenever Cancel is shown or hidden. ShowStringListWindow sets
 * Cancel, title, prompt and lines, runs the dialog and maps its result to kModalOk or
 * kModalCancel.
 */
#include "support/ViewStringListWindow.h"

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

#include "support/UserInteraction.h"

namespace {
// Height of the bottom strip that the OK and Cancel buttons are centred in vertically.
constexpr int kPanelHeight = 41;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
}  // namespace

TFrmViewStringList::TFrmViewStringList(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lblPrompt_(new QLabel(this)),
      memStrings_(new QPlainTextEdit(this)),
      btnGuardar_(new QToolButton(this)),
      actGuardar_(new QAction(QStringLiteral("Guardar"), this)),
      btnAceptar_(new QPushButton(QStringLiteral("&Aceptar"), this)),
      btnCancelar_(new QPushButton(QStringLiteral("&Cancelar"), this)) {
  QFont bold = lblPrompt_->font();
  bold.setBold(true);
  lblPrompt_->setFont(bold);
  memStrings_->setReadOnly(true);
  memStrings_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memStrings_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memStrings_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // ActionsContextMenu makes the right-click menu list only the widget's own actions, so the save
  // action added next is the whole menu.
  memStrings_->setContextMenuPolicy(Qt::ActionsContextMenu);
  memStrings_->addAction(actGuardar_);
  actGuardar_->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  btnGuardar_->setDefaultAction(actGuardar_);
  btnGuardar_->setAutoRaise(true);
  btnGuardar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  connect(actGuardar_, &QAction::triggered, this, &TFrmViewStringList::actGuardarExecute);
  btnAceptar_->setDefault(true);
  connect(btnAceptar_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancelar_, &QPushButton::clicked, this, &QDialog::reject);
  // The design size; PlaceWidgets subtracts these same numbers, so at this size every widget sits
  // at its designed place.
  resize(680, 458);
  // Cancel starts hidden, with OK standing where Cancel would be.
  SetShowCancel(false);
}

void TFrmViewStringList::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceWidgets();
}

void TFrmViewStringList::PlaceWidgets() {
  // Widths follow the dialog one for one: at 680 wide the prompt is 612 and the list 641, and at
  // 780 wide they are 712 and 741.
  lblPrompt_->setGeometry(16, 24, width() - 680 + 612, lblPrompt_->sizeHint().height());
  // A prompt of several lines pushes the list down instead of hiding behind it.
  const int listTop = std::max(43, lblPrompt_->geometry().bottom() + 1);
  // The list keeps 350 px at design height, less the room the prompt took: a prompt ending at y=70
  // gives listTop 71, and the list loses 28 px of height.
  memStrings_->setGeometry(16, listTop, width() - 680 + 641, height() - 458 + 350 - (listTop - 43));
  // The 23x22 save button sits in the top-right corner, 16 px in from the right edge.
  btnGuardar_->setGeometry(width() - 16 - 23, 16, 23, 22);
  PlaceButtons();
}

void TFrmViewStringList::PlaceButtons() {
  // Centres the 25 px buttons in the bottom 41 px: at height 458, top is 458 - 41 + 8 = 425.
  const int top = height() - kPanelHeight + (kPanelHeight - kButtonHeight) / 2;
  const int cancelLeft = width() - 16 - kButtonWidth;
  btnCancelar_->setGeometry(cancelLeft, top, kButtonWidth, kButtonHeight);
  // With Cancel shown, OK sits 87 px to its left (75 px button plus a 12 px gap); otherwise OK
  // takes Cancel's spot at the right.
  btnAceptar_->setGeometry(showCancel_ ? cancelLeft - 87 : cancelLeft, top, kButtonWidth, kButtonHeight);
}

// showCancel_ must be set before PlaceButtons reads it.
void TFrmViewStringList::SetShowCancel(bool show) {
  showCancel_ = show;
  btnCancelar_->setVisible(show);
  PlaceButtons();
}

void TFrmViewStringList::SetPrompt(const QString& prompt) {
  lblPrompt_->setText(prompt);
  // Lays out again at once, because the list's top depends on the height the new text needs.
  PlaceWidgets();
}

void TFrmViewStringList::SetLines(const QStringList& lines) { memStrings_->setPlainText(lines.join(u'\n')); }

// An empty text splits into one empty string, so an empty list comes back as a single empty line.
QStringList TFrmViewStringList::Lines() const { return memStrings_->toPlainText().split(u'\n'); }

bool TFrmViewStringList::SaveTo(const QString& fileName, QString& error) const {
  // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed save
  // leaves any existing file as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  QByteArray bytes;
  // Every line, the last one included, ends with CR LF; the text is encoded as UTF-8.
  for (const QString& line : Lines()) bytes += line.toUtf8() + "\r\n";
  // A short write and a failed commit both count as failure; an uncommitted QSaveFile discards its
  // temporary file.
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
  // Proposes the running program's file name; the default suffix is added only when the chosen
  // name has none.
  dialog.selectFile(QFileInfo(QApplication::applicationFilePath()).fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  QString error;
  // Only the first selected path is used, and on failure QSaveFile's reason is shown under the
  // dialog's title.
  if (!SaveTo(dialog.selectedFiles().constFirst(), error))
    QMessageBox::critical(this, windowTitle(), QStringLiteral("No se pudo guardar el archivo: ") + error);
}

int ShowStringListWindow(const QString& caption, const QString& prompt, bool showCancel,
                         const QStringList& lines) {
  // Parented to the active window so that it opens over it; the dialog lives on the stack and is
  // gone when the function returns.
  TFrmViewStringList window(QApplication::activeWindow());
  window.SetShowCancel(showCancel);
  window.setWindowTitle(caption);
  window.SetPrompt(prompt);
  window.SetLines(lines);
  return window.exec() == QDialog::Accepted ? kModalOk : kModalCancel;
}
