#include "Interruption.h"

#include <signal.h>
#include <unistd.h>

namespace {
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler, so it is changed only while the ending signals are blocked.
std::string scratchFile;
volatile sig_atomic_t haveScratchFile = 0;

extern "C" void EndRun(int signalNumber) {
  if (haveScratchFile) unlink(scratchFile.c_str());
  // Ends the process by the same signal, so the caller sees how it ended.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int s : kEndingSignals) sigaddset(&blocked, s);
    sigprocmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};
}  // namespace

void InstallInterruptionHandlers() {
  struct sigaction action = {};
  action.sa_handler = EndRun;
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  for (int s : kEndingSignals) sigaction(s, &action, nullptr);
}

void SetScratchFile(const std::string& path) {
  SignalsBlocked blocked;
  scratchFile = path;
  haveScratchFile = !path.empty();
}
