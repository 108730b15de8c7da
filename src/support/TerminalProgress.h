#pragma once
// Progress for the command line: one line on stderr that shows every open level ("title 40%"). On a
// terminal the line is redrawn in place; into a file or pipe a new line is written whenever a level
// opens or closes, a title changes or a bar passes another tenth.
#include <QString>
#include <cstdio>
#include <vector>

#include "support/Progress.h"

class TTerminalProgressView : public TProgressView {
 public:
  explicit TTerminalProgressView(std::FILE* out = stderr);
  ~TTerminalProgressView() override;

  void SetCaption(const QString& caption) override;
  void AddBar(int max, const QString& title) override;
  void SetBarPosition(int index, int position) override;
  void SetBarMax(int index, int max) override;
  void SetBarTitle(int index, const QString& title) override;
  void RemoveLastBar() override;
  void ShowCancel() override {}
  void ShowWindow() override { Render(); }

 private:
  struct TBar {
    QString title;
    int max = 0;
    int position = 0;
  };
  QString Line(bool coarse) const;
  void Render();

  std::FILE* out_;
  bool terminal_;
  std::vector<TBar> bars_;
  QString lastPrinted_;
};

// Makes the Progress* calls draw on stderr (the CLI calls it at start).
void InstallTerminalProgress();
