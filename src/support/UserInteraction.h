#pragma once
// What core code may ask of the person at the keyboard, without knowing about widgets: the GUI installs
// a Qt implementation, the CLI a terminal one, tests a scripted recorder.
#include <QString>
#include <QStringList>
#include <memory>

enum class TMessageKind { Information, Warning, Error };

class TUserInteraction {
 public:
  virtual ~TUserInteraction() = default;

  virtual void ShowMessage(TMessageKind kind, const QString& text, const QString& caption = QString()) = 0;
  // A yes/no question; true for yes.
  virtual bool Confirm(const QString& text, const QString& caption = QString()) = 0;
  // Picks a folder; empty when the person cancels.
  virtual QString SelectFolder(const QString& caption, const QString& startFolder) = 0;
  // Asks where to save a file, starting at suggested (the dialog asks before replacing a file); empty
  // when the person cancels. filter as for Qt's file dialogs ("Documentos PDF (*.pdf)"). The base has
  // nowhere to ask and answers empty.
  virtual QString SelectSaveFile(const QString& caption, const QString& suggested, const QString& filter);
  // Masked text prompt; true with the new value when confirmed.
  virtual bool InputPassword(const QString& caption, const QString& prompt, QString& value) = 0;
  // Lets pending window events run (no-op without a window system).
  virtual void ProcessEvents() = 0;
  // Shows or hides the busy cursor.
  virtual void SetBusyCursor(bool busy) = 0;
  // Shows read-only lines under a prompt (they can be saved to a file where a window system exists);
  // answers kModalOk or kModalCancel. The base shows them as an information message.
  virtual int ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                            const QStringList& lines);
};

// How a modal window was closed (0 when nothing was shown).
inline constexpr int kModalNone = 0;
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

// The installed implementation; a terminal one (stderr, default answers) until another is installed.
TUserInteraction& Interaction();
// Installs an implementation and returns the previous one.
std::unique_ptr<TUserInteraction> InstallUserInteraction(std::unique_ptr<TUserInteraction> ui);

// Terminal implementation: messages on stderr, questions answered by fixed replies, no cursor.
class TTerminalInteraction : public TUserInteraction {
 public:
  explicit TTerminalInteraction(bool confirmAnswer = false) : confirmAnswer_(confirmAnswer) {}
  void ShowMessage(TMessageKind kind, const QString& text, const QString& caption) override;
  bool Confirm(const QString& text, const QString& caption) override;
  QString SelectFolder(const QString& caption, const QString& startFolder) override;
  bool InputPassword(const QString& caption, const QString& prompt, QString& value) override;
  void ProcessEvents() override;
  void SetBusyCursor(bool) override {}
  int ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                    const QStringList& lines) override;

 private:
  bool confirmAnswer_;
};
