/*
 * Keeps the progress bars, the cancel flag and the wait-cursor depth in one function-local static
 * state. Each change is forwarded to a TProgressView made by the installed factory, or to a silent
 * view. ProgressAdd creates the view when there is none and appends bars up to a capacity;
 * ProgressRemove pops bars down to an index and drops the view at index 0. Every entry point first
 * checks for a main-thread channel and, when there is one, replays itself through OnMainThread.
 */
#include "support/Progress.h"

#include <QtGlobal>
#include <algorithm>
#include <vector>

#include "support/DebugLog.h"
#include "support/MainThreadChannel.h"
#include "support/UserInteraction.h"

namespace {

struct TBar {
  int max = 0;
  int position = 0;
};

struct ProgressState {
  TProgressViewFactory factory;
  std::unique_ptr<TProgressView> view;
  std::vector<TBar> bars;
  // The most bars the current window may hold: the largest number of levels asked for since the
  // view was made.
  int capacity = 0;
  int nextIndex = 0;
  bool cancelled = false;
  std::function<void()> cancelListener;
  // Nesting count of BeginWaitCursor calls; the cursor changes only on the steps from 0 to 1 and
  // from 1 back to 0.
  int waitDepth = 0;
};

ProgressState& State() {
  static ProgressState state;
  return state;
}

void ReportMisuse(const QString& what) {
  const QString text = QStringLiteral("La forma frmProgress no esta asignada. se está intentando ") + what;
  if (IsDebugMode())
    Interaction().ShowMessage(TMessageKind::Error, text);
  else
    WriteLog(text);
}

bool HasBar(int index) { return index >= 0 && index < static_cast<int>(State().bars.size()); }

void Cancel() {
  ProgressState& s = State();
  s.cancelled = true;
  // Called through a copy, so the listener may replace or clear itself while it runs.
  if (const auto listener = s.cancelListener) listener();
}

// A call made on a worker thread with a main-thread channel runs on the main thread.
template <typename Work>
bool ThroughChannel(Work&& work) {
  if (!CurrentThreadChannel()) return false;
  // ThroughChannel returns true whether or not OnMainThread ran the work, so a call made from a
  // worker never falls through to the state on its own thread.
  OnMainThread(false, [&] {
    work();
    return true;
  });
  return true;
}
}  // namespace

void InstallProgressViewFactory(TProgressViewFactory factory) { State().factory = std::move(factory); }

int ProgressAdd(int max, const QString& title, int levels, const QString& caption, bool showCancel) {
  if (CurrentThreadChannel())
    return OnMainThread(-1, [&] { return ProgressAdd(max, title, levels, caption, showCancel); });
  ProgressState& s = State();
  Q_ASSERT_X(levels >= 1 && max >= 0, "ProgressAdd", "Levels < 1 o Max < 0");
  if (levels < 1 || max < 0) {
    // A programming fault; release builds record it and carry on with the nearest sound values.
    WriteLog(QStringLiteral("mvkUtils.ProgressAdd -> Levels (%1) o Max (%2) fuera de rango.")
                 .arg(levels)
                 .arg(max));
    levels = std::max(levels, 1);
    max = std::max(max, 0);
  }
  if (!s.view) {
    auto onCancel = [] { Cancel(); };
    // A fresh view starts with no bars, no capacity and index 0, so indices restart at 0 for each
    // window.
    s.view = s.factory ? s.factory(onCancel) : std::make_unique<TSilentProgressView>();
    s.capacity = 0;
    s.nextIndex = 0;
    s.bars.clear();
  }
  s.view->SetCaption(caption);
  s.cancelled = false;
  // Capacity only grows while the window lives: levels 3 gives max(0,3,0) = 3, and a later levels
  // 1 gives max(1,1,3) = 3.
  s.capacity = std::max({static_cast<int>(s.bars.size()), levels, s.capacity});
  const int index = s.nextIndex++;
  // Past capacity no bar is added. With capacity 1, a second ProgressAdd returns index 1, but
  // HasBar(1) is false, so calls on that index do nothing.
  if (static_cast<int>(s.bars.size()) < s.capacity) {
    s.bars.push_back(TBar{max, 0});
    s.view->AddBar(max, title);
  }
  if (showCancel) s.view->ShowCancel();
  s.view->ShowWindow();
  if (index == 0) Interaction().ProcessEvents();
  return index;
}

void ProgressSet(int index, int position) {
  if (ThroughChannel([&] { ProgressSet(index, position); })) return;
  ProgressState& s = State();
  if (!s.view) return ReportMisuse(QStringLiteral("asignar el progreso de un progress que no existe."));
  if (!HasBar(index)) return;
  s.bars[index].position = position;
  s.view->SetBarPosition(index, position);
  Interaction().ProcessEvents();
}

void ProgressInc(int index, int delta, const QString& newTitle) {
  if (ThroughChannel([&] { ProgressInc(index, delta, newTitle); })) return;
  ProgressState& s = State();
  if (!s.view) return ReportMisuse(QStringLiteral("incrementar un progress que no existe."));
  if (!HasBar(index)) return;
  s.bars[index].position += delta;
  s.view->SetBarPosition(index, s.bars[index].position);
  if (!newTitle.isEmpty()) s.view->SetBarTitle(index, newTitle);
  Interaction().ProcessEvents();
}

void ProgressSetMax(int index, int max) {
  if (ThroughChannel([&] { ProgressSetMax(index, max); })) return;
  ProgressState& s = State();
  if (!s.view) return ReportMisuse(QStringLiteral("cambiar el maximo de un progress que no existe."));
  if (!HasBar(index)) return;
  s.bars[index].max = max;
  s.view->SetBarMax(index, max);
  Interaction().ProcessEvents();
}

void ProgressRemove(int index) {
  if (ThroughChannel([&] { ProgressRemove(index); })) return;
  ProgressState& s = State();
  if (!s.view) return ReportMisuse(QStringLiteral("quitar un progress que no existe."));
  // Bars at index and above are removed, last first: with three bars, ProgressRemove(1) removes
  // bars 2 and 1; a negative index counts as 0.
  while (static_cast<int>(s.bars.size()) > std::max(index, 0)) {
    s.bars.pop_back();
    s.view->RemoveLastBar();
    Interaction().ProcessEvents();
  }
  s.nextIndex = std::max(index, 0);
  // Closing level 0 drops the whole window and resets its capacity, cancel flag and listener, so
  // the next ProgressAdd builds a new view.
  if (index <= 0) {
    s.view.reset();  // the view gives the focus back when it goes
    s.capacity = 0;
    s.cancelled = false;
    s.cancelListener = nullptr;
  }
}

// Work given up by the main thread counts as cancelled.
bool ProgressCancelled() {
  if (CurrentThreadChannel()) return OnMainThread(true, [] { return ProgressCancelled(); });
  // Without a window nothing counts as cancelled, whatever the flag holds.
  return State().view && State().cancelled;
}

void ProgressOnCancel(std::function<void()> listener) {
  if (ThroughChannel([&] { ProgressOnCancel(listener); })) return;
  if (State().view) State().cancelListener = std::move(listener);
}

bool ProgressWindowExists() {
  if (CurrentThreadChannel()) return OnMainThread(false, [] { return ProgressWindowExists(); });
  return State().view != nullptr;
}

int ProgressPosition(int index) {
  if (CurrentThreadChannel()) return OnMainThread(-1, [&] { return ProgressPosition(index); });
  return HasBar(index) ? State().bars[index].position : -1;
}

void BeginWaitCursor() {
  if (ThroughChannel([] { BeginWaitCursor(); })) return;
  ProgressState& s = State();
  // While a progress window is open the wait cursor is left alone and the depth is not counted.
  if (s.view) return;
  if (s.waitDepth++ == 0) Interaction().SetBusyCursor(true);
}

void EndWaitCursor() {
  if (ThroughChannel([] { EndWaitCursor(); })) return;
  ProgressState& s = State();
  if (s.view) return;
  // Clamped at 0, so an extra EndWaitCursor cannot drive the depth negative and still restores the
  // cursor.
  if (--s.waitDepth <= 0) {
    s.waitDepth = 0;
    Interaction().SetBusyCursor(false);
  }
}

int WaitCursorDepth() {
  if (CurrentThreadChannel()) return OnMainThread(0, [] { return WaitCursorDepth(); });
  return State().waitDepth;
}
