#pragma once
// The GUI's answers to what core code asks of the user: message boxes, yes/no questions, the folder
// and save-file pickers, the masked password prompt, event processing and the busy cursor.
#include "support/UserInteraction.h"

class TQtInteraction : public TUserInteraction {
 public:
  ~TQtInteraction() override;
  void ShowMessage(TMessageKind kind, const QString& text, const QString& caption) override;
  bool Confirm(const QString& text, const QString& caption) override;
  bool Choose(TMessageKind kind, const QString& text, const QString& caption, const QString& firstButton,
              const QString& secondButton) override;
  QString SelectFolder(const QString& caption, const QString& startFolder) override;
  QString SelectSaveFile(const QString& caption, const QString& filter, const QString& defaultSuffix,
                         const QString& proposedName) override;
  bool InputPassword(const QString& caption, const QString& prompt, QString& value) override;
  void ProcessEvents() override;
  void SetBusyCursor(bool busy) override;
  int ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                    const QStringList& lines) override;

 private:
  bool cursorOverridden_ = false;
};

// Installs TQtInteraction and the Qt progress window. The GUI's main() calls it once the QApplication exists.
void InstallQtInteraction();
