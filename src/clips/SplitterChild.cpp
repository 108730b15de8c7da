/*
 * Shared steps for every splitter run: setting up the child, waiting for it in short slices, and
 * ending it. WaitForSplitter reports how the wait ended, and SettleSplitterRun turns that into the
 * run's flags and ends a child that is still running.
 */
#include "clips/SplitterChild.h"

#include <QDeadlineTimer>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#endif

#include "support/MainThread.h"
#include "support/UserInteraction.h"

namespace {
constexpr int kGraceMs = 2000;
}  // namespace

void PrepareSplitterChild([[maybe_unused]] QProcess& process) {
#ifdef Q_OS_LINUX
  const pid_t parent = ::getpid();
  // The modifier runs in the child between fork and exec. Asking for SIGKILL on parent death ties
  // the child to this process. The parent-id check covers a parent that died before the request
  // was made.
  process.setChildProcessModifier([parent] {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);  // the parent died before the request took hold
  });
#endif
}

void EndSplitterChild(QProcess& process) {
  process.terminate();
  // The child is asked to terminate and given kGraceMs (2 s); if it is still running after that,
  // it is killed and awaited with no limit.
  if (!process.waitForFinished(kGraceMs)) {
    process.kill();
    process.waitForFinished(-1);
  }
}

TSplitterWait WaitForSplitter(const std::function<bool()>& doneWithinSlice, const TSplitterLimits& limits) {
  // A timeout of zero or below means the wait has no deadline.
  const QDeadlineTimer deadline = limits.timeoutSeconds > 0 ? QDeadlineTimer(limits.timeoutSeconds * 1000LL)
                                                            : QDeadlineTimer(QDeadlineTimer::Forever);
  const bool mainThread = IsMainThread();
  while (!doneWithinSlice()) {
    if (mainThread) Interaction().ProcessEvents();
    // The stop is checked before the deadline, so when both apply the result is Stopped.
    if (limits.stopRequested && limits.stopRequested()) return TSplitterWait::Stopped;
    if (deadline.hasExpired()) return TSplitterWait::TimedOut;
  }
  return TSplitterWait::Done;
}

void SettleSplitterRun(TSplitterWait end, QProcess& process, const TSplitterLimits& limits,
                       TSplitterRun& run) {
  run.stopped = end == TSplitterWait::Stopped;
  run.timedOut = end == TSplitterWait::TimedOut;
  if (run.stopped || run.timedOut) EndSplitterChild(process);
  // A stop asked during a run that finished marks it stopped; a run that timed out keeps only
  // timedOut.
  if (!run.timedOut && limits.stopRequested && limits.stopRequested()) run.stopped = true;
}
