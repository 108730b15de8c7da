#pragma once
// Runs numbered tasks on worker threads while the calling (user-interface) thread stays responsive. The
// caller waits in slices of 10 ms: between them it lets events run, asks whether to stop, and hears of
// every task as it finishes, in the order they finish. Tasks start in index order; after a stop no
// further task starts and the running ones see the stop through the flag they are given, so they can
// end early. It returns once every started task has finished and been reported. When a callback on the
// calling thread throws, the stop is set, the running tasks are waited for and the exception goes on.
#include <atomic>
#include <functional>

struct TParallelTasks {
  int count = 0;    // tasks 0 .. count-1
  int threads = 1;  // at most this many at once (at least one)
  // Runs on a worker thread. Exceptions are caught and logged; the task then counts as finished.
  std::function<void(int index, const std::atomic<bool>& stop)> run;
  // On the calling thread, once per finished task.
  std::function<void(int index)> finished;
  // On the calling thread, between waits (optional).
  std::function<bool()> stopRequested;
};

// The number of tasks started. stop is set when stopRequested answered true; the caller may also set it
// beforehand or from a callback.
int RunParallelTasks(const TParallelTasks& tasks, std::atomic<bool>& stop);

// The number of tasks a machine runs well at once: its processor cores (at least one).
int DefaultParallelTasks();
