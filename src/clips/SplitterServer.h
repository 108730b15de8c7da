#pragma once
// A splitter kept running on a worker thread: started once with "-serve", it takes one command after
// another on its stdin and answers each with the exit code and the text the command would have given as
// a process of its own. A batch thus pays for starting the splitter (loading FFmpeg's libraries, most of
// a short cut's time) once per worker instead of once per clip.
//
// The exchange (a greeting, then NUL-ended commands and length-counted answers) is the splitter's, in
// tools/split/Serve.h.
//
// A program that does not greet so (another splitter, a wrapper script) is remembered and run once per
// command as before. A stop or the time limit ends the serving splitter as they end a single run; the
// next command starts a fresh one.
#include <QString>
#include <QStringList>
#include <optional>

#include "clips/SplitterProcess.h"

// Runs the command on this thread's serving splitter, starting it when needed. Nothing when the program
// does not serve (or an argument cannot be sent); the caller then runs it as a process of its own.
std::optional<TSplitterRun> RunOnServingSplitter(const QString& program, const QStringList& arguments,
                                                 const TSplitterLimits& limits);
