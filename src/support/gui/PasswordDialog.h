#pragma once
// The masked password prompt: a small modal dialog sized in dialog units of its font, with "OK" and
// "Cancelar". InputPassword returns true, with value replaced, when the user confirms.
#include <QDialog>

class QLabel;
class QLineEdit;

class TPasswordDialog : public QDialog {
  Q_OBJECT
 public:
  TPasswordDialog(const QString& caption, const QString& prompt, const QString& value,
                  QWidget* parent = nullptr);
  QString Value() const;
  QLineEdit* Edit() const { return edit_; }
  QLabel* Prompt() const { return prompt_; }

 private:
  QLabel* prompt_;
  QLineEdit* edit_;
};

bool InputPassword(const QString& caption, const QString& prompt, QString& value);
