#pragma once
// For the scope of one object, SIGINT, SIGTERM and SIGHUP no longer end the process at once: they are
// recorded, and long work polls Received() to stop cleanly (end its child, remove what it half-wrote,
// report what it made). A closed terminal or pipe then fails writes instead of killing the process.
// The earlier handling comes back when the object ends.
class TTerminationSignals {
 public:
  TTerminationSignals();
  ~TTerminationSignals();
  TTerminationSignals(const TTerminationSignals&) = delete;
  TTerminationSignals& operator=(const TTerminationSignals&) = delete;

  // The first signal received, 0 while none.
  static int Received();
  // The exit code after a signal: 130 for SIGINT, 143 for SIGTERM and SIGHUP.
  static int ExitCode();
};
