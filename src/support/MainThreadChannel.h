#pragma once
// How a worker thread asks the main thread for what only the main thread may do (messages, the progress
// window, reading the configuration through the main thread's connection) without ever tying the two
// together: the worker waits for its request to run, but the main thread never waits for the worker.
// When the main thread gives the work up it closes the channel; from then on every waiting and later
// request returns at once without running, so the worker ends on its own after its current step.
//
// While a channel is installed for a thread (TThreadChannelScope), Interaction() and the Progress* and
// wait-cursor calls made on that thread go through it.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class TMainThreadChannel : public std::enable_shared_from_this<TMainThreadChannel> {
 public:
  static std::shared_ptr<TMainThreadChannel> Create();

  // Runs work on the main thread and waits until it has run; an exception it raises is raised here.
  // On the main thread it runs at once. False, without running it, once the channel is closed: work
  // that already started on the main thread finishes first, other work never runs.
  bool Run(const std::function<void()>& work);

  // Main thread: the work is given up.
  void Close();
  bool Closed() const;

 private:
  TMainThreadChannel() = default;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool closed_ = false;
};

// The channel installed for the calling thread; none on the main thread and on threads without one.
TMainThreadChannel* CurrentThreadChannel();

// Installs a channel for the calling thread for the scope's life.
class TThreadChannelScope {
 public:
  explicit TThreadChannelScope(std::shared_ptr<TMainThreadChannel> channel);
  ~TThreadChannelScope();
  TThreadChannelScope(const TThreadChannelScope&) = delete;
  TThreadChannelScope& operator=(const TThreadChannelScope&) = delete;

 private:
  std::shared_ptr<TMainThreadChannel> channel_;
  TMainThreadChannel* previous_;
};

// Answers what work answers on the main thread (through the calling thread's channel when it has one),
// or fallback when the channel is closed.
template <typename T, typename Work>
T OnMainThread(T fallback, Work&& work) {
  TMainThreadChannel* channel = CurrentThreadChannel();
  if (!channel) return work();
  T answer = fallback;
  if (!channel->Run([&] { answer = work(); })) return fallback;
  return answer;
}
