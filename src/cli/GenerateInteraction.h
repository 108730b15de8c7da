#pragma once
// How "generate" talks to the person while a station's report loads and its batch runs: the load's
// messages go to stderr as on any terminal, its errors also kept for the run's summary; the batch's folder
// question is answered with the folder chosen on the command line and its messages and error list go to
// stdout.
#include <QStringList>
#include <memory>

#include "support/UserInteraction.h"

// Adds a message to a station's error lines as the batch's own lines read ("- " and the text, one line,
// its letter case kept: it names stations, folders and the servers' reasons), unless it is there already.
void KeepErrorLine(QStringList& errors, const QString& message);

// The terminal's interaction that also keeps the text of every error message shown, as error lines.
class TErrorKeepingInteraction : public TTerminalInteraction {
 public:
  explicit TErrorKeepingInteraction(QStringList& errors) : errors_(errors) {}
  void ShowMessage(TMessageKind kind, const QString& text, const QString& caption) override;

 private:
  QStringList& errors_;
};

class TGenerateInteraction : public TTerminalInteraction {
 public:
  explicit TGenerateInteraction(QString folder) : folder_(std::move(folder)) {}
  QString SelectFolder(const QString&, const QString&) override { return folder_; }
  void ShowMessage(TMessageKind kind, const QString& text, const QString& caption) override;
  int ShowTextLines(const QString& caption, const QString& prompt, bool showCancel,
                    const QStringList& lines) override;

 private:
  QString folder_;
};

// Puts an interaction in place for a scope and restores the previous one.
class TInteractionScope {
 public:
  explicit TInteractionScope(std::unique_ptr<TUserInteraction> ui)
      : previous_(InstallUserInteraction(std::move(ui))) {}
  ~TInteractionScope() { InstallUserInteraction(std::move(previous_)); }
  TInteractionScope(const TInteractionScope&) = delete;
  TInteractionScope& operator=(const TInteractionScope&) = delete;

 private:
  std::unique_ptr<TUserInteraction> previous_;
};
