#pragma once
// Read-only list of lines under a bold prompt, with "Guardar" to save them as a text file. Used for
// error lists and release notes; closed with "&Aceptar" (and "&Cancelar" when asked for).
#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QAction;

class TFrmViewStringList : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmViewStringList(QWidget* parent = nullptr);

  void SetShowCancel(bool show);
  void SetPrompt(const QString& prompt);
  void SetLines(const QStringList& lines);
  QStringList Lines() const;
  // Writes the shown lines to fileName, CR LF after each; false with the reason on failure.
  bool SaveTo(const QString& fileName, QString& error) const;

  QLabel* lblPrompt() const { return lblPrompt_; }
  QPlainTextEdit* MemStrings() const { return memStrings_; }
  QPushButton* btnAceptar() const { return btnAceptar_; }
  QPushButton* btnCancelar() const { return btnCancelar_; }
  QAction* actGuardar() const { return actGuardar_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void actGuardarExecute();
  void PlaceWidgets();
  void PlaceButtons();

  QLabel* lblPrompt_;
  QPlainTextEdit* memStrings_;
  QToolButton* btnGuardar_;
  QAction* actGuardar_;
  QPushButton* btnAceptar_;
  QPushButton* btnCancelar_;
  bool showCancel_ = false;
};

// The Qt answer to TUserInteraction::ShowTextLines.
int ShowStringListWindow(const QString& caption, const QString& prompt, bool showCancel,
                         const QStringList& lines);
