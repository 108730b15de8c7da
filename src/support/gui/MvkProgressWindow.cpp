#include "support/gui/MvkProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

// A bar without a maximum is work of unknown length (a connection attempt): a block that slides to and
// fro while the window's events run, so that it never looks finished.
class TBusyBar : public QProgressBar {
 public:
  explicit TBusyBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TBusyBar::Step);
    timer->start(40);
  }
  bool Busy() const { return minimum() == 0 && maximum() == 0; }
  int BlockLeft() const {
    const int room = std::max(width() - BlockWidth() - 4, 1);
    const int phase = step_ % (2 * room);
    return 2 + (phase < room ? phase : 2 * room - phase);
  }
  void Step() {
    if (!Busy()) return;
    step_ += 4;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!Busy()) return QProgressBar::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(BlockLeft(), 2, BlockWidth(), height() - 4), palette().color(QPalette::Highlight));
  }

 private:
  int BlockWidth() const { return std::max(width() / 4, 8); }
  int step_ = 0;
};

namespace {
constexpr int kMargin = 16;
constexpr int kBarSpacing = 40;
// Room in the title bar beside the caption for the window system's icon and buttons.
constexpr int kTitleBarRoom = 120;
TMvkfrmProgress* current = nullptr;

// The window the work was started from: the active one, else the first visible main window.
QWidget* OwnerWindow() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->isWindow() && !top->windowFlags().testFlag(Qt::Dialog)) return top;
  return nullptr;
}
}  // namespace

TMvkfrmProgress::TMvkfrmProgress(std::function<void()> onCancel)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      onCancel_(std::move(onCancel)) {
  savedWindow_ = OwnerWindow();
  savedFocus_ = savedWindow_ ? savedWindow_->focusWidget() : QApplication::focusWidget();
  setAttribute(Qt::WA_DeleteOnClose, false);
  // A child window of the one that started the work: it stays above it and takes every input while the
  // work runs (a click elsewhere could change what is being worked on). It is not owned by it, so the
  // progress levels alone decide when it goes.
  setWindowModality(Qt::ApplicationModal);
  if (savedWindow_) {
    create();
    windowHandle()->setTransientParent(savedWindow_->windowHandle());
  }
  setWindowTitle(QStringLiteral("Por favor espere..."));
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  cancel_ = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel_->setFixedSize(75, 25);
  cancel_->hide();
  connect(cancel_, &QPushButton::clicked, this, [this] {
    cancel_->setEnabled(false);
    if (onCancel_) onCancel_();
  });
  SetClientSize(271, 44);
  current = this;
}

TMvkfrmProgress::~TMvkfrmProgress() {
  if (current == this) current = nullptr;
  hide();
  // Giving the focus back is a courtesy: the saved controls may be gone or unable to take it.
  if (savedWindow_) savedWindow_->activateWindow();
  if (savedFocus_) savedFocus_->setFocus(Qt::OtherFocusReason);
}

TMvkfrmProgress* TMvkfrmProgress::Current() { return current; }

QRect TMvkfrmProgress::ScreenArea() const {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TMvkfrmProgress::SetClientSize(int width, int height) { setFixedSize(width, height); }

void TMvkfrmProgress::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (QProgressBar* bar : bars_) bar->setFixedWidth(width() - 2 * kMargin);  // bars stretch with the window
  cancel_->move((width() - cancel_->width()) / 2, cancelTop_);
}

void TMvkfrmProgress::RequestCancel() {
  if (cancel_->isVisibleTo(this) && cancel_->isEnabled()) cancel_->click();
}

// Closing would hide the only way to cancel while the work goes on: the window stays.
void TMvkfrmProgress::closeEvent(QCloseEvent* event) {
  event->ignore();
  RequestCancel();
}

void TMvkfrmProgress::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape)
    RequestCancel();
  else
    QWidget::keyPressEvent(event);
}

// A minimised progress window takes its owner down with it and leaves nothing to click: it comes back.
void TMvkfrmProgress::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !(windowState() & Qt::WindowMinimized)) return;
  QTimer::singleShot(0, this, [this] {
    if (savedWindow_ && savedWindow_->isMinimized()) savedWindow_->showNormal();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
  });
}

QWidget* TMvkfrmProgress::OwnerWindowOf() const { return savedWindow_; }

void TMvkfrmProgress::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  // The caption shows whole: the window widens for it (never shrinks) up to the screen width.
  const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(caption) + kTitleBarRoom;
  if (needed <= width()) return;
  const QRect area = ScreenArea();
  SetClientSize(std::min(needed, area.width()), height());
  move(area.x() + (area.width() - frameGeometry().width()) / 2, y());
}

void TMvkfrmProgress::FitTitle(QLabel* title) {
  title->adjustSize();
  if (title->width() <= width() - 2 * kMargin) return;
  const QRect area = ScreenArea();
  SetClientSize(std::min(title->width() + 2 * kMargin, area.width()), height());
  move(area.x() + (area.width() - frameGeometry().width()) / 2, y());
}

void TMvkfrmProgress::AddBar(int max, const QString& title) {
  const int row = static_cast<int>(bars_.size());
  auto* bar = new TBusyBar(this);
  bar->setGeometry(kMargin, 23 + kBarSpacing * row, width() - 2 * kMargin, 16);
  bar->setRange(0, max);
  bar->setValue(0);
  QPalette navy = bar->palette();
  navy.setColor(QPalette::Highlight, QColor(0, 0, 128));
  bar->setPalette(navy);
  bar->show();
  bars_.push_back(bar);

  auto* label = new QLabel(title, this);
  label->move(kMargin, 8 + kBarSpacing * row);
  label->show();
  titles_.push_back(label);
  FitTitle(label);
}

void TMvkfrmProgress::SetBarPosition(int index, int position) {
  QProgressBar* bar = bars_.at(static_cast<size_t>(index));
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
}

void TMvkfrmProgress::SetBarMax(int index, int max) { bars_.at(static_cast<size_t>(index))->setMaximum(max); }

void TMvkfrmProgress::SetBarTitle(int index, const QString& title) {
  QLabel* label = titles_.at(static_cast<size_t>(index));
  label->setText(title);
  FitTitle(label);
}

void TMvkfrmProgress::RemoveLastBar() {
  if (bars_.empty()) return;
  delete bars_.back();
  bars_.pop_back();
  delete titles_.back();
  titles_.pop_back();
}

void TMvkfrmProgress::ShowCancel() { cancel_->show(); }

void TMvkfrmProgress::ShowWindow() {
  int needed = kBarSpacing * static_cast<int>(bars_.size()) + 24;
  if (cancel_->isVisibleTo(this)) {
    cancelTop_ = std::max(cancelTop_, needed);
    cancel_->move((width() - cancel_->width()) / 2, cancelTop_);
    needed += cancel_->height() + 16;
  }
  SetClientSize(width(), std::max(height(), needed));
  const QRect area = ScreenArea();
  move(area.x() + (area.width() - frameGeometry().width()) / 2,
       area.y() + (area.height() - frameGeometry().height()) / 2);
  show();
}

bool TMvkfrmProgress::BarIsBusy(int index) const {
  return static_cast<const TBusyBar*>(bars_.at(static_cast<size_t>(index)))->Busy();
}

int TMvkfrmProgress::BusyBlockLeft(int index) const {
  return static_cast<const TBusyBar*>(bars_.at(static_cast<size_t>(index)))->BlockLeft();
}

void TMvkfrmProgress::StepBusyBars() {
  for (QProgressBar* bar : bars_) static_cast<TBusyBar*>(bar)->Step();
}
