/*
 * Tells which thread is the main one and holds the closing flag, which is atomic so that worker
 * threads can poll it while the main thread sets it.
 */
#include "support/MainThread.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <thread>

namespace {
std::atomic<bool> programClosing{false};
// Static initialisation runs on the process's first thread.
const std::thread::id firstThread = std::this_thread::get_id();
}  // namespace

bool IsMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  // Without an application object, the id taken at static initialisation decides.
  return app ? QThread::currentThread() == app->thread() : std::this_thread::get_id() == firstThread;
}

bool IsProgramClosing() { return programClosing.load() || QCoreApplication::closingDown(); }
void SetProgramClosing(bool closing) { programClosing.store(closing); }
