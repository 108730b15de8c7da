#pragma once
// The wait cursor for a scope, shown only when the scope runs on the main thread (the cursor belongs
// to the user interface; update checks may also run elsewhere).
#include "support/MainThread.h"
#include "support/Progress.h"

class TMainThreadWaitCursor {
 public:
  TMainThreadWaitCursor() {
    if (active_) BeginWaitCursor();
  }
  ~TMainThreadWaitCursor() {
    if (active_) EndWaitCursor();
  }
  TMainThreadWaitCursor(const TMainThreadWaitCursor&) = delete;
  TMainThreadWaitCursor& operator=(const TMainThreadWaitCursor&) = delete;

 private:
  const bool active_ = IsMainThread();
};
