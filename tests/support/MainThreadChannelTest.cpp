// A worker thread's requests to the main thread: they run there while the main thread keeps its events
// going, errors come back to the worker, and once the main thread closes the channel nothing more runs
// and nothing waits: the main thread may then wait for the worker without a deadlock.
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "RecordingInteraction.h"
#include "support/MainThreadChannel.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"

namespace {
// Waiting on the main thread lets its events run; a minute means a hang, not a slow run.
constexpr int kHangMs = 60000;

// Holds back the requests posted to the application object, as a main thread busy elsewhere would.
class THoldRequests : public QObject {
 public:
  THoldRequests() { QCoreApplication::instance()->installEventFilter(this); }
  ~THoldRequests() override { QCoreApplication::instance()->removeEventFilter(this); }
  std::atomic<int> held{0};

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != QCoreApplication::instance() || event->type() != QEvent::MetaCall) return false;
    ++held;
    return true;
  }
};
}  // namespace

TEST(MainThreadChannel, RequestsRunOnTheMainThreadAndCarryTheirErrorsBack) {
  Recorder().Clear();
  auto channel = TMainThreadChannel::Create();
  std::atomic<bool> done{false};
  QThread* ranOn = nullptr;
  int index = -2;
  int position = -2;
  bool windowWhileOpen = false;
  QString caught;
  std::thread worker([&] {
    const TThreadChannelScope scope(channel);
    channel->Run([&] { ranOn = QThread::currentThread(); });
    Interaction().ShowMessage(TMessageKind::Error, QStringLiteral("desde el hilo"));
    index = ProgressAdd(5, QStringLiteral("Trabajando"), 1, QStringLiteral("Por favor espere ..."), true);
    ProgressSet(index, 3);
    position = ProgressPosition(index);
    windowWhileOpen = ProgressWindowExists();
    try {
      channel->Run([] { throw std::runtime_error("falla en el hilo principal"); });
    } catch (const std::runtime_error& e) {
      caught = QString::fromUtf8(e.what());
    }
    ProgressRemove(index);
    done = true;
  });
  const bool finished = QTest::qWaitFor([&] { return done.load(); }, kHangMs);
  worker.join();
  ASSERT_TRUE(finished);
  EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text, "desde el hilo");
  EXPECT_EQ(index, 0);
  EXPECT_EQ(position, 3);
  EXPECT_TRUE(windowWhileOpen);
  EXPECT_FALSE(ProgressWindowExists());
  EXPECT_EQ(caught, "falla en el hilo principal");
  EXPECT_EQ(CurrentThreadChannel(), nullptr);  // the main thread never has one
}

TEST(MainThreadChannel, ClosingReleasesAWaitingWorkerAndItsRequestNeverRuns) {
  Recorder().Clear();
  auto channel = TMainThreadChannel::Create();
  THoldRequests hold;
  bool ran = false;
  bool answered = true;
  bool cancelled = false;
  int index = -2;
  std::thread worker([&] {
    const TThreadChannelScope scope(channel);
    answered = channel->Run([&] { ran = true; });
    // From here on nothing reaches the main thread.
    Interaction().ShowMessage(TMessageKind::Error, QStringLiteral("no se muestra"));
    cancelled = ProgressCancelled();
    index = ProgressAdd(1, QStringLiteral("no se abre"));
  });
  // The request is posted and the worker waits for it; the main thread gives the work up instead.
  ASSERT_TRUE(QTest::qWaitFor([&] { return hold.held.load() > 0; }, kHangMs));
  channel->Close();
  worker.join();  // would never return if the worker still waited for the main thread
  EXPECT_FALSE(answered);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(index, -1);
  QCoreApplication::instance()->removeEventFilter(&hold);
  QCoreApplication::processEvents();  // nothing left to run reaches the request
  EXPECT_FALSE(ran);
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_FALSE(ProgressWindowExists());
}

TEST(MainThreadChannel, ARequestAlreadyRunningWhenTheChannelClosesFinishes) {
  auto channel = TMainThreadChannel::Create();
  std::atomic<bool> done{false};
  bool first = false;
  bool second = true;
  bool finishedWork = false;
  std::thread worker([&] {
    const TThreadChannelScope scope(channel);
    first = channel->Run([&] {
      channel->Close();  // as "Cancelar" pressed while the main thread runs the request
      finishedWork = true;
    });
    second = channel->Run([] {});
    done = true;
  });
  const bool finished = QTest::qWaitFor([&] { return done.load(); }, kHangMs);
  worker.join();
  ASSERT_TRUE(finished);
  EXPECT_TRUE(first);
  EXPECT_TRUE(finishedWork);
  EXPECT_FALSE(second);
}
