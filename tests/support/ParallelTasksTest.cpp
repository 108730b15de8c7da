// Tasks on worker threads: a callback on the calling thread that throws stops the run and waits for the
// running tasks before the exception reaches the caller (a worker left running would end the process).
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <stdexcept>

#include "support/ParallelTasks.h"

namespace {
enum class TThrowingCallback { Finished, StopRequested };

class ParallelTasksThrow : public ::testing::TestWithParam<TThrowingCallback> {};
}  // namespace

TEST_P(ParallelTasksThrow, StopsAndWaitsForTheRunningTasks) {
  std::atomic<int> running{0};
  std::atomic<int> ended{0};
  TParallelTasks tasks;
  tasks.count = 50;
  tasks.threads = 3;
  // The first task ends at once; every other one runs until it is told to stop.
  tasks.run = [&](int index, const std::atomic<bool>& stop) {
    if (index == 0) return;
    ++running;
    while (!stop.load()) QThread::msleep(1);
    --running;
    ++ended;
  };
  if (GetParam() == TThrowingCallback::Finished) {
    tasks.finished = [](int) { throw std::runtime_error("the row's line could not be shown"); };
  } else {
    tasks.stopRequested = [&]() -> bool {
      if (running.load() >= 2) throw std::runtime_error("the progress window is gone");
      return false;
    };
  }
  std::atomic<bool> stop{false};
  EXPECT_THROW(RunParallelTasks(tasks, stop), std::runtime_error);
  EXPECT_TRUE(stop.load());
  EXPECT_EQ(running.load(), 0);
  EXPECT_LT(ended.load(), tasks.count - 1);
}

INSTANTIATE_TEST_SUITE_P(ParallelTasks, ParallelTasksThrow,
                         ::testing::Values(TThrowingCallback::Finished, TThrowingCallback::StopRequested));
