/*
 * Builds a masked password prompt laid out by hand in dialog units taken from its font, so the
 * layout scales with the font size. The constructor places the prompt, the edit and the buttons
 * top to bottom, each below the bottom of the one before. It then fixes the dialog's size and
 * centres it on the primary screen. InputPassword runs the dialog modally and copies the text back
 * only on OK.
 */
#include "support/gui/PasswordDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TPasswordDialog::TPasswordDialog(const QString& caption, const QString& prompt, const QString& value,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      prompt_(new QLabel(prompt, this)),
      edit_(new QLineEdit(value, this)) {
  setWindowTitle(caption);
  // Sizes are in dialog units: a quarter of the average letter width, an eighth of the letter height.
  const QFontMetrics metrics(font());
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Average advance over the 52 letters: with an 8 px average, h(8) is 16 px and the dialog width
  // h(180) is 360 px.
  const double cx = metrics.horizontalAdvance(letters) / double(letters.size());
  const int cy = metrics.height();
  auto h = [&](int units) { return static_cast<int>(units * cx / 4.0); };
  // Integer division: with a 16 px line height, v(14) is 28 px.
  auto v = [&](int units) { return units * cy / 8; };

  prompt_->setWordWrap(true);
  // A short prompt gets a label of its own width; a longer one is capped at h(164) and wraps, and
  // adjustSize then gives the wrapped height.
  prompt_->setFixedWidth(std::min(h(164), std::max(metrics.horizontalAdvance(prompt) + 1, 1)));
  prompt_->move(h(8), v(8));
  prompt_->adjustSize();

  edit_->setEchoMode(QLineEdit::Password);
  edit_->setMaxLength(255);
  edit_->setGeometry(h(8), prompt_->geometry().bottom() + 1 + 5, h(164), edit_->sizeHint().height());
  // The preset value is selected, so typing replaces it.
  edit_->selectAll();

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  const int buttonsTop = edit_->geometry().bottom() + 1 + 15;
  ok->setGeometry(h(38), buttonsTop, h(50), v(14));
  cancel->setGeometry(h(92), buttonsTop, h(50), v(14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // The dialog ends 13 px below the buttons, so a taller wrapped prompt makes a taller dialog.
  setFixedSize(h(180), buttonsTop + v(14) + 13);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // Centred on the primary screen, not on the parent window.
    move(area.center() - rect().center());
  }
  edit_->setFocus();
}

QString TPasswordDialog::Value() const { return edit_->text(); }

bool InputPassword(const QString& caption, const QString& prompt, QString& value) {
  TPasswordDialog dialog(caption, prompt, value, QApplication::activeWindow());
  if (dialog.exec() != QDialog::Accepted) return false;
  // On Cancel or close, value keeps what it held.
  value = dialog.Value();
  return true;
}
