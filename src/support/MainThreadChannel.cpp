/*
 * Run posts a queued lambda to the application object, then blocks on the channel's condition
 * variable until the lambda reports Done or the channel closes. Each request's state is guarded by
 * the channel's mutex. The lambda starts only a Waiting request, and the caller marks an unstarted
 * request Dropped, so work runs only while its caller waits. A thread-local pointer holds each
 * thread's channel; TThreadChannelScope sets and restores it.
 */
#include "support/MainThreadChannel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>

#include "support/MainThread.h"

namespace {
thread_local TMainThreadChannel* installed = nullptr;

// One request. The main thread runs it only while its caller still waits for it.
struct TRequest {
  enum class State { Waiting, Running, Done, Dropped };
  State state = State::Waiting;
  std::exception_ptr error;
};
}  // namespace

std::shared_ptr<TMainThreadChannel> TMainThreadChannel::Create() {
  return std::shared_ptr<TMainThreadChannel>(new TMainThreadChannel());
}

bool TMainThreadChannel::Run(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  // With no application object there is nothing to post to, and on the main thread waiting for a
  // posted call would block the loop that must run it.
  if (!app || IsMainThread()) {
    work();
    return true;
  }
  auto request = std::make_shared<TRequest>();
  {
    const std::lock_guard lock(mutex_);
    if (closed_) return false;
  }
  // The posted function reaches `work` only while this call waits for it (state Running).
  const std::function<void()>* job = &work;
  QMetaObject::invokeMethod(
      app,
      [self = shared_from_this(), request, job] {
        {
          const std::lock_guard lock(self->mutex_);
          if (request->state != TRequest::State::Waiting || self->closed_) return;
          request->state = TRequest::State::Running;
        }
        try {
          (*job)();
        } catch (...) {
          request->error = std::current_exception();
        }
        {
          const std::lock_guard lock(self->mutex_);
          request->state = TRequest::State::Done;
        }
        self->changed_.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    // Closing releases only a request not yet started; one already Running is waited for until
    // Done.
    return request->state == TRequest::State::Done || (closed_ && request->state == TRequest::State::Waiting);
  });
  if (request->state != TRequest::State::Done) {
    // A lambda the event loop runs later sees Dropped and returns without touching job.
    request->state = TRequest::State::Dropped;
    return false;
  }
  lock.unlock();
  // Rethrown after unlocking, so the exception reaches the worker without the mutex held.
  if (request->error) std::rethrow_exception(request->error);
  return true;
}

void TMainThreadChannel::Close() {
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool TMainThreadChannel::Closed() const {
  const std::lock_guard lock(mutex_);
  return closed_;
}

TMainThreadChannel* CurrentThreadChannel() { return installed; }

TThreadChannelScope::TThreadChannelScope(std::shared_ptr<TMainThreadChannel> channel)
    : channel_(std::move(channel)), previous_(installed) {
  installed = channel_.get();
}

// Restoring the previous pointer lets nested scopes unwind in order.
TThreadChannelScope::~TThreadChannelScope() { installed = previous_; }
