#pragma once
// The shared progress window: stacked labelled bars 40 px apart, an optional "Cancelar" button, sized to
// its titles and caption (up to the screen width) and never shrinking while open. It is a modal child
// window of the window the work started from and gives the focus back to the control that had it when
// it opened. While it is open it cannot be closed or minimised: the window system's close and Esc press
// "Cancelar" when the work can be cancelled and are ignored otherwise. Core code drives it through the
// Progress* calls.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "support/Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TMvkfrmProgress : public QWidget, public TProgressView {
  Q_OBJECT
 public:
  explicit TMvkfrmProgress(std::function<void()> onCancel);
  ~TMvkfrmProgress() override;

  void SetCaption(const QString& caption) override;
  void AddBar(int max, const QString& title) override;
  void SetBarPosition(int index, int position) override;
  void SetBarMax(int index, int max) override;
  void SetBarTitle(int index, const QString& title) override;
  void RemoveLastBar() override;
  void ShowCancel() override;
  void ShowWindow() override;

  const std::vector<QProgressBar*>& Bars() const { return bars_; }
  const std::vector<QLabel*>& Titles() const { return titles_; }
  QPushButton* CancelButton() const { return cancel_; }
  QWidget* OwnerWindowOf() const;  // the window it stays above (none when no window was open)
  // A bar of maximum 0 shows a sliding block; its place, and one step of it (a timer makes the steps).
  bool BarIsBusy(int index) const;
  int BusyBlockLeft(int index) const;
  void StepBusyBars();
  // The open window, if any.
  static TMvkfrmProgress* Current();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitTitle(QLabel* title);
  void RequestCancel();
  void SetClientSize(int width, int height);
  QRect ScreenArea() const;

  std::function<void()> onCancel_;
  std::vector<QProgressBar*> bars_;
  std::vector<QLabel*> titles_;
  QPushButton* cancel_ = nullptr;
  int cancelTop_ = 0;
  QPointer<QWidget> savedWindow_;
  QPointer<QWidget> savedFocus_;
};
