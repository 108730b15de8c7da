#pragma once
// Read-only list of lines under a bold prompt, with "Guardar" to save them as a text file. Used for
// error lists and release notes; closed with "&Aceptar" (and "&Cancelar" when asked for).
#include <QStringList>
#include <memory>

#include "forms/gui/OkCancelFrm.h"

class QLabel;
class QPlainTextEdit;
class Ui_FrmViewStringList;

class TFrmViewStringList : public TFrmOKCancel {
  Q_OBJECT
 public:
  explicit TFrmViewStringList(QWidget* parent = nullptr);
  ~TFrmViewStringList() override;

  void SetShowCancel(bool show);
  void SetPrompt(const QString& prompt);
  void SetLines(const QStringList& lines);
  QStringList Lines() const;
  // Writes the shown lines to fileName, CR LF after each; false with the reason on failure.
  bool SaveTo(const QString& fileName, QString& error) const;

  QLabel* lblPrompt() const;
  QPlainTextEdit* MemStrings() const;
  QAction* actGuardar() const;

 private:
  void actGuardarExecute();

  std::unique_ptr<Ui_FrmViewStringList> ui_;
  int designedPromptHeight_ = 0;
  int designedListTop_ = 0;
};

// The Qt answer to TUserInteraction::ShowTextLines.
int ShowStringListWindow(const QString& caption, const QString& prompt, bool showCancel,
                         const QStringList& lines);
