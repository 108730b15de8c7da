#pragma once
// The process-wide progress levels (stacked bars, capacity, cancel flag) and the nested wait cursor.
// The rules live here; drawing is done by a TProgressView that the GUI, the CLI or a test installs.
// They belong to the main thread: a worker thread with a main-thread channel (MainThreadChannel.h) has
// its calls made there, and once that channel is closed its calls do nothing and ProgressCancelled is true.
#include <QString>
#include <functional>
#include <memory>

class TProgressView {
 public:
  virtual ~TProgressView() = default;
  virtual void SetCaption(const QString& caption) = 0;
  virtual void AddBar(int max, const QString& title) = 0;  // appended below the existing bars
  virtual void SetBarPosition(int index, int position) = 0;
  virtual void SetBarMax(int index, int max) = 0;
  virtual void SetBarTitle(int index, const QString& title) = 0;
  virtual void RemoveLastBar() = 0;
  virtual void ShowCancel() = 0;
  virtual void ShowWindow() = 0;  // shown (non-modal) and re-laid-out after a bar was added
};

// A view that draws nothing: used until the GUI or the CLI installs its own, and a base for views that
// only watch some of the calls.
class TSilentProgressView : public TProgressView {
 public:
  void SetCaption(const QString&) override {}
  void AddBar(int, const QString&) override {}
  void SetBarPosition(int, int) override {}
  void SetBarMax(int, int) override {}
  void SetBarTitle(int, const QString&) override {}
  void RemoveLastBar() override {}
  void ShowCancel() override {}
  void ShowWindow() override {}
};

// Creates the view for a new progress window. onCancel is what the view's cancel button must call.
using TProgressViewFactory = std::function<std::unique_ptr<TProgressView>(std::function<void()> onCancel)>;
void InstallProgressViewFactory(TProgressViewFactory factory);

int ProgressAdd(int max, const QString& title, int levels = 1, const QString& caption = QString(),
                bool showCancel = false);
void ProgressInc(int index, int delta = 1, const QString& newTitle = QString());
void ProgressSet(int index, int position);
void ProgressSetMax(int index, int max);
void ProgressRemove(int index);
bool ProgressCancelled();
// Runs on the main thread when "Cancelar" is pressed in the window open now (it goes with the window).
void ProgressOnCancel(std::function<void()> listener);
bool ProgressWindowExists();
// The position core keeps for a bar (-1 when the bar does not exist); for views and tests.
int ProgressPosition(int index);

void BeginWaitCursor();
void EndWaitCursor();
int WaitCursorDepth();

// Opens a progress level for a scope and closes it (with every deeper one) however the scope is left.
class TProgressLevel {
 public:
  TProgressLevel(int max, const QString& title, int levels = 1, const QString& caption = QString(),
                 bool showCancel = false)
      : index_(ProgressAdd(max, title, levels, caption, showCancel)) {}
  ~TProgressLevel() { ProgressRemove(index_); }
  TProgressLevel(const TProgressLevel&) = delete;
  TProgressLevel& operator=(const TProgressLevel&) = delete;
  int Index() const { return index_; }

 private:
  int index_;
};

// Pairs BeginWaitCursor/EndWaitCursor for a scope.
class TWaitCursor {
 public:
  TWaitCursor() { BeginWaitCursor(); }
  ~TWaitCursor() { EndWaitCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};
