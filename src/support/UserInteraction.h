#pragma once
// What core code may ask of the person at the keyboard, without knowing about widgets: the GUI installs
// a Qt implementation, the CLI a terminal one, tests a scripted recorder.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

enum class TMessageKind { Information, Warning, Error };

class TUserInteraction {
 public:
  virtual ~TUserInteraction() = default;

  virtual void ShowMessage(TMessageKind kind, const QString& text, const QString& caption = QString()) = 0;
  // A yes/no question; true for yes.
  virtual bool Confirm(const QString& text, const QString& caption = QString()) = 0;
  // A question whose two buttons carry the captions its text names ("Aceptar" / "Ignorar"); true for
  // the first. The base asks it as a yes/no question.
  virtual bool Choose(TMessageKind kind, const QString& text, const QString& caption,
                      const QString& firstButton, const QString& secondButton);
  // Picks a folder; empty when the person cancels.
  virtual QString SelectFolder(const QString& caption, const QString& startFolder) = 0;
  // Masked text prompt; true with the new value when confirmed.
  virtual bool InputPassword(const QString& caption, const QString& prompt, QString& value) = 0;
  // Lets pending window events run (no-op without a window system).
  virtual void ProcessEvents() = 0;
  // Shows or hides the busy cursor.
  virtual void SetBusyCursor(bool busy) = 0;
  // Asks where to write a file, offering proposedName (filter like "*.m4a" or "Description (*.ext)",
  // defaultSuffix without the dot; an existing file is replaced only after asking); empty when the person
  // cancels. The base chooses none.
  virtual QString SelectSaveFile(const QString& caption, const QString& filter, const QString& defaultSuffix,
                                 const QString& proposedName);
  // Shows read-only lines under a prompt (they can be saved to a file where a window system exists);
  // answers kModalOk or kModalCancel. The base shows them as an information message.
  virtual int ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                            const QStringList& lines);
};

// How a modal window was closed (0 when nothing was shown).
inline constexpr int kModalNone = 0;
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

// The installed implementation; a terminal one (stderr, default answers) until another is installed. On a
// worker thread with a main-thread channel its calls are made on the main thread (MainThreadChannel.h).
TUserInteraction& Interaction();
// Installs an implementation and returns the previous one.
std::unique_ptr<TUserInteraction> InstallUserInteraction(std::unique_ptr<TUserInteraction> ui);

// A message kept to be shown later.
struct TKeptMessage {
  TMessageKind kind;
  QString text;
  QString caption;
};

// For the scope's life, the messages the calling thread shows are kept in `into` instead of shown, so that
// work under a progress window tells them once that window has closed; questions are still asked.
class TKeepMessagesScope {
 public:
  explicit TKeepMessagesScope(std::vector<TKeptMessage>& into);
  ~TKeepMessagesScope();
  TKeepMessagesScope(const TKeepMessagesScope&) = delete;
  TKeepMessagesScope& operator=(const TKeepMessagesScope&) = delete;

 private:
  std::vector<TKeptMessage>* previous_;
};

// Shows kept messages in the order they were kept.
void ShowKeptMessages(const std::vector<TKeptMessage>& messages);

// Terminal implementation: messages on stderr, questions answered by fixed replies, no cursor.
class TTerminalInteraction : public TUserInteraction {
 public:
  explicit TTerminalInteraction(bool confirmAnswer = false) : confirmAnswer_(confirmAnswer) {}
  void ShowMessage(TMessageKind kind, const QString& text, const QString& caption) override;
  bool Confirm(const QString& text, const QString& caption) override;
  bool Choose(TMessageKind kind, const QString& text, const QString& caption, const QString& firstButton,
              const QString& secondButton) override;
  QString SelectFolder(const QString& caption, const QString& startFolder) override;
  bool InputPassword(const QString& caption, const QString& prompt, QString& value) override;
  void ProcessEvents() override;
  void SetBusyCursor(bool) override {}
  int ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                    const QStringList& lines) override;

 private:
  bool confirmAnswer_;
};
