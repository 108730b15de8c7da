#pragma once
// Drives modal dialogs from tests: the action runs inside the dialog's own event loop once a dialog of the
// wanted type is the active modal window. A dialog that does not come, or that stays open after the
// action, within the time limit fails the test, and the modal windows are closed so that the test goes on
// instead of hanging until CTest's limit. Each OnNext waits for one dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <typeinfo>

class TModalDriver {
 public:
  static constexpr int kDefaultLimitMs = 60000;

  explicit TModalDriver(int limitMs = kDefaultLimitMs) : limitMs_(limitMs) {}
  ~TModalDriver() { Stop(); }
  TModalDriver(const TModalDriver&) = delete;
  TModalDriver& operator=(const TModalDriver&) = delete;

  // Runs action on the next visible modal dialog of type T; Ran() tells whether it did.
  template <class T>
  void OnNext(std::function<void(T&)> action) {
    OnNextWhen<T>([action](T& dialog) {
      action(dialog);
      return true;
    });
  }
  // The same for an action that answers false while the dialog is not ready for it yet (it is asked
  // again on the next turn of the dialog's event loop).
  template <class T>
  void OnNextWhen(std::function<bool(T&)> action) {
    Stop();
    auto state = std::make_shared<TState>();
    state_ = state;
    timer_ = new QTimer;
    timer_->setInterval(5);
    QPointer<QTimer> timer = timer_;
    const int limitMs = limitMs_;
    QObject::connect(timer_, &QTimer::timeout, [timer, state, action, limitMs] {
      if (state->ran) {
        // Watching the dialog the action was given until it closes.
        if (!state->dialog || !state->dialog->isVisible()) {
          timer->stop();
        } else if (state->clock.elapsed() > limitMs) {
          timer->stop();
          ADD_FAILURE() << typeid(T).name() << " still open " << limitMs << " ms after the test's action";
          CloseModalWindows();
        }
        return;
      }
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (dialog && dialog->isVisible()) {
        QPointer<QWidget> shown = dialog;
        timer->stop();
        const bool done = action(*dialog);
        if (timer) timer->start();
        if (done) {
          state->ran = true;
          state->dialog = shown;
          state->clock.restart();
          return;
        }
      }
      if (state->clock.elapsed() > limitMs) {
        timer->stop();
        ADD_FAILURE() << "no " << typeid(T).name() << " dialog ready within " << limitMs << " ms";
        CloseModalWindows();
      }
    });
    state->clock.start();
    timer_->start();
  }
  bool Ran() const { return state_ && state_->ran; }
  // Stops waiting; the timer goes once control is back in an event loop (an action may call this).
  void Stop() {
    if (!timer_) return;
    timer_->stop();
    timer_->deleteLater();
    timer_ = nullptr;
  }

 private:
  struct TState {
    bool ran = false;
    QPointer<QWidget> dialog;  // the one given to the action
    QElapsedTimer clock;
  };
  static void CloseModalWindows() {
    for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i)
      QApplication::activeModalWidget()->close();
  }

  int limitMs_;
  QPointer<QTimer> timer_;
  std::shared_ptr<TState> state_;
};
