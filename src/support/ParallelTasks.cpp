/*
 * Runs tasks on std::thread workers that take indices from a shared counter under one mutex, while
 * the calling thread waits on a condition variable in 10 ms slices. Workers push each finished
 * index onto a queue. The caller swaps that queue out under the lock and runs the finished
 * callbacks outside it, so no callback holds the lock. The wait ends once the running count
 * reaches zero, and TWorkers joins the threads however the run is left.
 */
#include "support/ParallelTasks.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "support/DebugLog.h"
#include "support/UserInteraction.h"

namespace {
constexpr std::chrono::milliseconds kSlice{10};

// What the workers share with the waiting thread.
struct TShared {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<int> finished;  // reported to the caller in this order
  int next = 0;              // the next task to start
  int started = 0;
  int running = 0;  // workers still alive
};

void Work(const TParallelTasks& tasks, TShared& shared, const std::atomic<bool>& stop) {
  for (;;) {
    int index = 0;
    {
      const std::lock_guard guard(shared.lock);
      // Checked under the lock so that after a stop no further index is handed out; the worker
      // also ends once every index has been taken.
      if (stop.load() || shared.next >= tasks.count) break;
      index = shared.next++;
      ++shared.started;
    }
    try {
      tasks.run(index, stop);
    } catch (const std::exception& e) {
      WriteLog(QStringLiteral("ParallelTasks.Work -> la tarea %1 terminó con una excepción: %2")
                   .arg(index)
                   .arg(QString::fromUtf8(e.what())));
    } catch (...) {
      WriteLog(QStringLiteral("ParallelTasks.Work -> la tarea %1 terminó con una excepción").arg(index));
    }
    // The index is queued even when the task threw, so every started task is reported.
    const std::lock_guard guard(shared.lock);
    shared.finished.push_back(index);
    shared.changed.notify_all();
  }
  const std::lock_guard guard(shared.lock);
  --shared.running;
  shared.changed.notify_all();
}

// The workers of one run. However the run is left (a callback on the calling thread may throw), they
// are told to stop and joined before the state they share goes away.
class TWorkers {
 public:
  explicit TWorkers(std::atomic<bool>& stop) : stop_(stop) {}
  ~TWorkers() {
    // Threads still joinable here mean the loop was left by an exception; setting the stop flag
    // makes the workers quit taking tasks, so the join only waits for the running ones.
    if (std::any_of(threads_.begin(), threads_.end(), [](const std::thread& t) { return t.joinable(); }))
      stop_.store(true);
    Join();
  }
  TWorkers(const TWorkers&) = delete;
  TWorkers& operator=(const TWorkers&) = delete;

  template <typename... Args>
  void Start(Args&&... args) {
    threads_.emplace_back(std::forward<Args>(args)...);
  }
  void Join() {
    for (std::thread& thread : threads_)
      if (thread.joinable()) thread.join();
  }

 private:
  std::atomic<bool>& stop_;
  std::vector<std::thread> threads_;
};
}  // namespace

int RunParallelTasks(const TParallelTasks& tasks, std::atomic<bool>& stop) {
  if (tasks.count <= 0) return 0;
  TShared shared;
  // Never more threads than tasks: 8 threads for 3 tasks start 3, and 0 threads start 1.
  const int threads = std::clamp(tasks.threads, 1, tasks.count);
  shared.running = threads;
  TWorkers workers(stop);
  for (int i = 0; i < threads; ++i) workers.Start(Work, std::cref(tasks), std::ref(shared), std::cref(stop));

  for (;;) {
    std::deque<int> finished;
    bool allEnded = false;
    {
      std::unique_lock guard(shared.lock);
      // The timeout keeps events and the stop question running even when no task finishes for a
      // long time.
      shared.changed.wait_for(guard, kSlice, [&] { return !shared.finished.empty() || shared.running == 0; });
      finished.swap(shared.finished);
      allEnded = shared.running == 0;
    }
    for (const int index : finished)
      if (tasks.finished) tasks.finished(index);
    if (allEnded) break;
    Interaction().ProcessEvents();
    if (!stop.load() && tasks.stopRequested && tasks.stopRequested()) stop.store(true);
  }
  workers.Join();
  return shared.started;
}

int DefaultParallelTasks() { return std::max(1, QThread::idealThreadCount()); }
