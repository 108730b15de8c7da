/*
 * Sends the requests of core code to the person through one of three objects. Interaction first
 * checks the thread-local keptMessages pointer: while a TKeepMessagesScope is active on the
 * thread, a keeping wrapper collects messages and passes everything else on. Otherwise Shown
 * returns a per-thread channel wrapper when the thread has a main-thread channel, or the installed
 * implementation. The installed one starts as a terminal implementation and is replaced through
 * InstallUserInteraction. The file also holds the base-class defaults and the terminal
 * implementation, which prints to stderr and answers with a fixed reply.
 */
#include "support/UserInteraction.h"

#include <QCoreApplication>
#include <cstdio>

#include "support/MainThreadChannel.h"

namespace {
std::unique_ptr<TUserInteraction>& Installed() {
  // Created on first use as a terminal implementation whose fixed answer is no.
  static std::unique_ptr<TUserInteraction> ui = std::make_unique<TTerminalInteraction>();
  return ui;
}

void PrintLine(const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stderr);
  std::fputc('\n', stderr);
}

// What a worker thread with a channel asks of the user is asked on the main thread, by the installed
// implementation; once the channel is closed nothing is shown and questions get the cautious answer.
class TChannelInteraction : public TUserInteraction {
 public:
  void ShowMessage(TMessageKind kind, const QString& text, const QString& caption) override {
    OnMainThread(false, [&] {
      Installed()->ShowMessage(kind, text, caption);
      return true;
    });
  }
  bool Confirm(const QString& text, const QString& caption) override {
    return OnMainThread(false, [&] { return Installed()->Confirm(text, caption); });
  }
  QString SelectFolder(const QString& caption, const QString& startFolder) override {
    return OnMainThread(QString(), [&] { return Installed()->SelectFolder(caption, startFolder); });
  }
  bool InputPassword(const QString& caption, const QString& prompt, QString& value) override {
    // Works on a copy so value changes only when the password was confirmed.
    QString entered = value;
    if (!OnMainThread(false, [&] { return Installed()->InputPassword(caption, prompt, entered); }))
      return false;
    value = entered;
    return true;
  }
  // The main thread keeps its own windows painted; a worker has no events of the user's to let run.
  void ProcessEvents() override {}
  void SetBusyCursor(bool busy) override {
    OnMainThread(false, [&] {
      Installed()->SetBusyCursor(busy);
      return true;
    });
  }
  int ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                    const QStringList& lines) override {
    return OnMainThread(kModalNone,
                        [&] { return Installed()->ShowTextLines(caption, prompt, showCancel, lines); });
  }
};

// Points at the innermost active scope's vector on this thread; null when no scope is active.
thread_local std::vector<TKeptMessage>* keptMessages = nullptr;

TUserInteraction& Shown() {
  if (CurrentThreadChannel()) {
    // One stateless wrapper per thread, created the first time that thread has a channel.
    thread_local TChannelInteraction throughChannel;
    return throughChannel;
  }
  return *Installed();
}

// Keeps the messages of a TKeepMessagesScope; everything else goes where it would go without the scope.
class TKeepingInteraction : public TUserInteraction {
 public:
  void ShowMessage(TMessageKind kind, const QString& text, const QString& caption) override {
    keptMessages->push_back({kind, text, caption});
  }
  bool Confirm(const QString& text, const QString& caption) override {
    // Questions bypass the keeping, so answers still come from the person or the installed
    // implementation.
    return Shown().Confirm(text, caption);
  }
  bool Choose(TMessageKind kind, const QString& text, const QString& caption, const QString& firstButton,
              const QString& secondButton) override {
    return Shown().Choose(kind, text, caption, firstButton, secondButton);
  }
  QString SelectFolder(const QString& caption, const QString& startFolder) override {
    return Shown().SelectFolder(caption, startFolder);
  }
  bool InputPassword(const QString& caption, const QString& prompt, QString& value) override {
    return Shown().InputPassword(caption, prompt, value);
  }
  void ProcessEvents() override { Shown().ProcessEvents(); }
  void SetBusyCursor(bool busy) override { Shown().SetBusyCursor(busy); }
  QString SelectSaveFile(const QString& caption, const QString& filter, const QString& defaultSuffix,
                         const QString& proposedName) override {
    return Shown().SelectSaveFile(caption, filter, defaultSuffix, proposedName);
  }
  int ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                    const QStringList& lines) override {
    return Shown().ShowTextLines(caption, prompt, showCancel, lines);
  }
};
}  // namespace

// Saves the outer scope's vector so the destructor restores it; scopes must therefore end in
// reverse order on the thread that opened them.
TKeepMessagesScope::TKeepMessagesScope(std::vector<TKeptMessage>& into) : previous_(keptMessages) {
  keptMessages = &into;
}

TKeepMessagesScope::~TKeepMessagesScope() { keptMessages = previous_; }

void ShowKeptMessages(const std::vector<TKeptMessage>& messages) {
  for (const TKeptMessage& message : messages)
    Interaction().ShowMessage(message.kind, message.text, message.caption);
}

bool TUserInteraction::Choose(TMessageKind, const QString& text, const QString& caption, const QString&,
                              const QString&) {
  // The base ignores the kind and the button captions, so true means the first button.
  return Confirm(text, caption);
}

int TUserInteraction::ShowTextLines(const QString& caption, const QString& prompt, bool,
                                    const QStringList& lines) {
  ShowMessage(TMessageKind::Information,
              prompt + QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n")), caption);
  return kModalOk;
}

QString TUserInteraction::SelectSaveFile(const QString&, const QString&, const QString&, const QString&) {
  return QString();
}

TUserInteraction& Interaction() {
  if (keptMessages) {
    thread_local TKeepingInteraction keeping;
    return keeping;
  }
  return Shown();
}

std::unique_ptr<TUserInteraction> InstallUserInteraction(std::unique_ptr<TUserInteraction> ui) {
  // The argument becomes the installed object; a reference obtained earlier from Interaction()
  // still points at the old one, which lives only as long as the caller keeps the returned
  // pointer.
  std::swap(Installed(), ui);
  return ui;
}

void TTerminalInteraction::ShowMessage(TMessageKind kind, const QString& text, const QString&) {
  // The caption is not printed; only errors and warnings get a prefix.
  const char* prefix = kind == TMessageKind::Error     ? "Error: "
                       : kind == TMessageKind::Warning ? "Aviso: "
                                                       : "";
  PrintLine(QString::fromUtf8(prefix) + text);
}

bool TTerminalInteraction::Confirm(const QString& text, const QString&) {
  // The fixed answer is printed after the question so the output shows what was decided.
  PrintLine(text + (confirmAnswer_ ? QStringLiteral(" [Sí]") : QStringLiteral(" [No]")));
  return confirmAnswer_;
}

bool TTerminalInteraction::Choose(TMessageKind, const QString& text, const QString&,
                                  const QString& firstButton, const QString& secondButton) {
  PrintLine(text + QStringLiteral(" [") + (confirmAnswer_ ? firstButton : secondButton) + u']');
  return confirmAnswer_;
}

QString TTerminalInteraction::SelectFolder(const QString&, const QString&) { return QString(); }

// Always declines, leaving value as it was.
bool TTerminalInteraction::InputPassword(const QString&, const QString&, QString&) { return false; }

void TTerminalInteraction::ProcessEvents() {
  // Events run only when an application object exists.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

int TTerminalInteraction::ShowTextLines(const QString& caption, const QString& prompt, bool,
                                        const QStringList& lines) {
  if (!caption.isEmpty()) PrintLine(caption);
  if (!prompt.isEmpty()) PrintLine(prompt);
  for (const QString& line : lines) PrintLine(line);
  // showCancel is ignored; the lines are printed and the answer is always kModalOk.
  return kModalOk;
}
