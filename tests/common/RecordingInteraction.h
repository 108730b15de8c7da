#pragma once
// Scripted user interaction for tests: records every message and question, answers from a script.
#include <QStringList>
#include <deque>
#include <functional>

#include "support/UserInteraction.h"

class TRecordingInteraction : public TUserInteraction {
 public:
  struct Message {
    TMessageKind kind;
    QString text;
    QString caption;
    bool progressOpen = false;  // a progress window was open when it was shown
  };

  void ShowMessage(TMessageKind kind, const QString& text, const QString& caption) override;
  bool Confirm(const QString& text, const QString& caption) override;
  // Recorded and answered as a yes/no question; the two captions go to choiceButtons.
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

  struct SaveFileRequest {
    QString caption;
    QString filter;
    QString defaultSuffix;
    QString proposedName;
  };

  struct TextLines {
    QString caption;
    QString prompt;
    bool showCancel;
    QStringList lines;
  };

  std::vector<Message> messages;
  std::vector<TextLines> textLines;  // every list window shown (closed with OK)
  QStringList questions;
  std::vector<QStringList> choiceButtons;         // the two button captions of each Choose
  QStringList folderStarts;                       // where each folder dialog opened
  std::deque<bool> confirmAnswers;                // popped per question; false when empty
  std::deque<QString> folderAnswers;              // popped per folder dialog; empty (cancel) when none left
  std::deque<QString> passwordAnswers;            // popped per prompt; cancelled when none left
  std::vector<SaveFileRequest> saveFileRequests;  // every save-file dialog shown
  std::deque<QString> saveFileAnswers;            // popped per save-file dialog; cancelled when none left
  bool busyCursor = false;
  int processEventsCalls = 0;
  std::function<void()> onProcessEvents;  // runs on each call (e.g. while a splitter runs), until cleared

  void Clear();
  // Everything shown so far (messages, questions, the lines of every list window), one a line.
  QString AllText() const;
};

// The installed recorder (tests install it in main).
TRecordingInteraction& Recorder();
