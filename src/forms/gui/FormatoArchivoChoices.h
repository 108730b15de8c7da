#pragma once
// Above the station's "Formato de archivo" text: what may be written there and a list that writes it.
// The choices are the booth database (an empty text), a DALET daily file, and a described fixed-width
// layout, given as an example to adapt. A text the user wrote is replaced only when the user agrees.
#include <QWidget>

class QComboBox;
class QPlainTextEdit;

class TFormatoArchivoChoices : public QWidget {
  Q_OBJECT
 public:
  TFormatoArchivoChoices(QPlainTextEdit* target, QWidget* parent);

  QComboBox* cbFormato() const { return choices_; }
  // The text each choice writes, by its index in the list (the first entry only invites a choice).
  static QString TextOf(int choice);

 private:
  void Choose(int choice);

  QPlainTextEdit* target_;
  QComboBox* choices_;
};
