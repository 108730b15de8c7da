/*
 * Records the first interrupt or termination request in a process-wide flag while a
 * TTerminationSignals object lives, and restores the previous handlers when the object goes. Long
 * work polls Received to stop on its own, and ExitCode turns the recorded signal into the shell's
 * exit code.
 */
#include "cli/TerminationSignals.h"

#include <csignal>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
// Zero means no signal. Handlers keep only the first signal, so a later one cannot change the exit
// code.
volatile std::sig_atomic_t received = 0;
// 128 plus the signal number: SIGINT is 2 and SIGTERM is 15.
constexpr int kInterruptExit = 130;
constexpr int kTerminateExit = 143;

#ifdef _WIN32
BOOL WINAPI OnConsoleEvent(DWORD event) {
  // Ctrl+C counts as SIGINT and any other console event counts as SIGTERM. Returning TRUE stops
  // the default handler from ending the process.
  if (!received) received = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
  return TRUE;
}
#else
void OnSignal(int signal) {
  if (!received) received = signal;
}

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[3];
struct sigaction previousPipe;
#endif
}  // namespace

TTerminationSignals::TTerminationSignals() {
  received = 0;
#ifdef _WIN32
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) sigaction(kHandled[i], &action, &previous[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // With SIGPIPE ignored, output to a closed pipe gives a write error instead of ending the
  // process.
  sigaction(SIGPIPE, &ignore, &previousPipe);
#endif
}

TTerminationSignals::~TTerminationSignals() {
#ifdef _WIN32
  ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
#else
  for (int i = 0; i < 3; ++i) sigaction(kHandled[i], &previous[i], nullptr);
  sigaction(SIGPIPE, &previousPipe, nullptr);
#endif
}

int TTerminationSignals::Received() { return received; }

int TTerminationSignals::ExitCode() { return received == SIGINT ? kInterruptExit : kTerminateExit; }
