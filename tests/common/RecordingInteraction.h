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
  };

  void ShowMessage(TMessageKind kind, const QString& text, const QString& caption) override;
  bool Confirm(const QString& text, const QString& caption) override;
  QString SelectFolder(const QString& caption, const QString& startFolder) override;
  QString SelectSaveFile(const QString& caption, const QString& suggested, const QString& filter) override;
  bool InputPassword(const QString& caption, const QString& prompt, QString& value) override;
  void ProcessEvents() override;
  void SetBusyCursor(bool busy) override;
  int ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                    const QStringList& lines) override;

  struct TextLines {
    QString caption;
    QString prompt;
    bool showCancel;
    QStringList lines;
  };

  std::vector<Message> messages;
  std::vector<TextLines> textLines;  // every list window shown (closed with OK)
  QStringList questions;
  QStringList folderStarts;             // where each folder dialog opened
  std::deque<bool> confirmAnswers;      // popped per question; false when empty
  std::deque<QString> folderAnswers;    // popped per folder dialog; empty (cancel) when none left
  std::deque<QString> passwordAnswers;  // popped per prompt; cancelled when none left
  QStringList saveSuggestions;          // what each save-file dialog offered
  std::deque<QString> saveAnswers;      // popped per save-file dialog; empty (cancel) when none left
  bool busyCursor = false;
  int processEventsCalls = 0;
  std::function<void()> onProcessEvents;  // runs on each call (e.g. while a splitter runs), until cleared

  void Clear();
};

// The installed recorder (tests install it in main).
TRecordingInteraction& Recorder();
