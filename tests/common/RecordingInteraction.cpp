/*
 * Implements the scripted interaction. Each prompt is appended to its record list and answered by
 * popping the front of its answer queue, with a refusal or an empty string once the queue is
 * empty, so a test queues answers in the order the prompts will come. Clear resets every list,
 * queue, counter and hook between tests, and AllText joins what was shown so it can be searched.
 */
#include "RecordingInteraction.h"

#include <QCoreApplication>

#include "support/Progress.h"

void TRecordingInteraction::ShowMessage(TMessageKind kind, const QString& text, const QString& caption) {
  // Notes whether a progress window exists at this moment, so a test can check that a message came
  // over the progress window or after it closed.
  messages.push_back({kind, text, caption, ProgressWindowExists()});
}

bool TRecordingInteraction::Confirm(const QString& text, const QString&) {
  questions << text;
  if (confirmAnswers.empty()) return false;
  const bool answer = confirmAnswers.front();
  confirmAnswers.pop_front();
  return answer;
}

bool TRecordingInteraction::Choose(TMessageKind, const QString& text, const QString& caption,
                                   const QString& firstButton, const QString& secondButton) {
  choiceButtons.push_back({firstButton, secondButton});
  // Choose records only its buttons and then defers to Confirm, so it pops the same confirmAnswers
  // queue and its text lands in questions.
  return Confirm(text, caption);
}

QString TRecordingInteraction::SelectFolder(const QString& caption, const QString& startFolder) {
  questions << caption;
  folderStarts << startFolder;
  if (folderAnswers.empty()) return QString();
  QString answer = folderAnswers.front();
  folderAnswers.pop_front();
  return answer;
}

QString TRecordingInteraction::SelectSaveFile(const QString& caption, const QString& filter,
                                              const QString& defaultSuffix, const QString& proposedName) {
  questions << caption;
  saveFileRequests.push_back({caption, filter, defaultSuffix, proposedName});
  if (saveFileAnswers.empty()) return QString();
  QString answer = saveFileAnswers.front();
  saveFileAnswers.pop_front();
  return answer;
}

bool TRecordingInteraction::InputPassword(const QString& caption, const QString&, QString& value) {
  questions << caption;
  if (passwordAnswers.empty()) return false;
  value = passwordAnswers.front();
  passwordAnswers.pop_front();
  return true;
}

void TRecordingInteraction::ProcessEvents() {
  ++processEventsCalls;
  if (onProcessEvents) onProcessEvents();
  // The hook runs before Qt's own event pass, so whatever it changes is already seen by the events
  // handled in this same call.
  QCoreApplication::processEvents();
}

void TRecordingInteraction::SetBusyCursor(bool busy) { busyCursor = busy; }

int TRecordingInteraction::ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                                         const QStringList& lines) {
  textLines.push_back({caption, prompt, showCancel, lines});
  // Every list window is answered with kModalOk, as if closed with OK; showCancel is only
  // recorded.
  return kModalOk;
}

void TRecordingInteraction::Clear() {
  messages.clear();
  textLines.clear();
  questions.clear();
  choiceButtons.clear();
  confirmAnswers.clear();
  folderAnswers.clear();
  passwordAnswers.clear();
  saveFileRequests.clear();
  saveFileAnswers.clear();
  processEventsCalls = 0;
  folderStarts.clear();
  onProcessEvents = nullptr;
}

// A dynamic_cast to a reference throws std::bad_cast when the installed interaction is not a
// recorder.
TRecordingInteraction& Recorder() { return dynamic_cast<TRecordingInteraction&>(Interaction()); }

QString TRecordingInteraction::AllText() const {
  // The order is the questions first, then the messages, then each list's prompt followed by its
  // lines.
  QStringList shown = questions;
  for (const Message& message : messages) shown << message.text;
  for (const TextLines& list : textLines) shown << list.prompt << list.lines;
  return shown.join(u'\n');
}
