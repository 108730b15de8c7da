#pragma once
// Splitters that misbehave as real ones do on a bad day, each a small script around the real splitter.
//
// THangingSplitter hangs, as one does on a stalled network share. Every call but the one numbered hangAt runs
// the real splitter; that call does the real work, leaves the staging file the splitter keeps while it writes
// (".<output>.<pid>.partial"), writes its process id to HungPidFile() and never ends.
#include <QList>
#include <QString>

class THangingSplitter {
 public:
  explicit THangingSplitter(int hangAt);
  const QString& Program() const { return program_; }
  QString HungPidFile() const;
  // The hung process's id once it hangs, else 0.
  qint64 HungPid() const;

 private:
  QString folder_;
  QString program_;
};

// TStuckSplitter never ends, on every call: it leaves the staging file the splitter keeps while it writes,
// records its process id (one file per call) and waits, as splitters on a stalled share all do at once.
class TStuckSplitter {
 public:
  TStuckSplitter();
  const QString& Program() const { return program_; }
  // The ids of the calls that are waiting so far.
  QList<qint64> Pids() const;

 private:
  QString folder_;
  QString program_;
};

// The first call waits a moment before it does the real work; the others run the real splitter at once.
// Returns the script's path.
QString SlowFirstSplitter();

// Does the real work, then cuts the output to half its size and still reports success, as a share that
// loses the end of a file would. Returns the script's path.
QString ShortWritingSplitter();

// Runs the real splitter once per command, as splitters other than the program's own are run, and appends
// each call's process id to the file CallsFile(program) names. Returns the script's path.
QString CountingSplitter();
QString CallsFile(const QString& program);

// Whether a process with this id still runs (a zombie counts as ended).
bool ProcessRuns(qint64 pid);
