#include "RecordingInteraction.h"

#include <QCoreApplication>

void TRecordingInteraction::ShowMessage(TMessageKind kind, const QString& text, const QString& caption) {
  messages.push_back({kind, text, caption});
}

bool TRecordingInteraction::Confirm(const QString& text, const QString&) {
  questions << text;
  if (confirmAnswers.empty()) return false;
  const bool answer = confirmAnswers.front();
  confirmAnswers.pop_front();
  return answer;
}

QString TRecordingInteraction::SelectFolder(const QString& caption, const QString& startFolder) {
  questions << caption;
  folderStarts << startFolder;
  if (folderAnswers.empty()) return QString();
  QString answer = folderAnswers.front();
  folderAnswers.pop_front();
  return answer;
}

QString TRecordingInteraction::SelectSaveFile(const QString& caption, const QString& suggested,
                                              const QString&) {
  questions << caption;
  saveSuggestions << suggested;
  if (saveAnswers.empty()) return QString();
  QString answer = saveAnswers.front();
  saveAnswers.pop_front();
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
  QCoreApplication::processEvents();
}

void TRecordingInteraction::SetBusyCursor(bool busy) { busyCursor = busy; }

int TRecordingInteraction::ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                                         const QStringList& lines) {
  textLines.push_back({caption, prompt, showCancel, lines});
  return kModalOk;
}

void TRecordingInteraction::Clear() {
  messages.clear();
  textLines.clear();
  questions.clear();
  confirmAnswers.clear();
  folderAnswers.clear();
  passwordAnswers.clear();
  saveSuggestions.clear();
  saveAnswers.clear();
  processEventsCalls = 0;
  folderStarts.clear();
  onProcessEvents = nullptr;
}

TRecordingInteraction& Recorder() { return dynamic_cast<TRecordingInteraction&>(Interaction()); }
