#pragma once
// What every way of running the splitter shares: how its process is set up, how it is waited for, and
// how it is ended.
#include <QProcess>
#include <functional>

#include "clips/SplitterProcess.h"

// Arguments, stdin and stdout are the caller's; on Linux the child is also killed when this process
// dies, so a killed batch leaves no splitter behind.
void PrepareSplitterChild(QProcess& process);

// Asks the child to end, then kills it when it does not within a grace period.
void EndSplitterChild(QProcess& process);

enum class TSplitterWait { Done, Stopped, TimedOut };

// Calls doneWithinSlice (which waits at most kSplitterSliceMs) until it answers true, a stop is asked or
// the limits' time passes. Between slices the user interface's events run (on the main thread).
inline constexpr int kSplitterSliceMs = 10;
TSplitterWait WaitForSplitter(const std::function<bool()>& doneWithinSlice, const TSplitterLimits& limits);

// Records how the wait ended in run; a child stopped or out of time is ended. A stop asked meanwhile also
// makes a finished run a stopped one (a terminal's Ctrl-C reaches the child too, so its end is the stop,
// not a failure of the cut).
void SettleSplitterRun(TSplitterWait end, QProcess& process, const TSplitterLimits& limits,
                       TSplitterRun& run);
