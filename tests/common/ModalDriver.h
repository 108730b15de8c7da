#pragma once
// Drives modal dialogs from tests: the action runs inside the dialog's own event loop once a dialog of
// the wanted type is the active modal window. Each call waits for one dialog.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

class TModalDriver {
 public:
  ~TModalDriver() { Stop(); }

  // Runs action on the next visible modal dialog of type T; Ran() tells whether it did.
  template <class T>
  void OnNext(std::function<void(T&)> action) {
    Stop();
    ran_ = std::make_shared<bool>(false);
    timer_ = new QTimer;
    timer_->setInterval(5);
    QTimer* timer = timer_;
    auto ran = ran_;
    QObject::connect(timer, &QTimer::timeout, [timer, ran, action] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      timer->stop();
      *ran = true;
      action(*dialog);
    });
    timer_->start();
  }
  bool Ran() const { return ran_ && *ran_; }
  void Stop() {
    if (timer_) timer_->stop();
    delete timer_;
  }

 private:
  QPointer<QTimer> timer_;
  std::shared_ptr<bool> ran_;
};
