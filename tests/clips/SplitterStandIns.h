#pragma once
// Splitters that misbehave as real ones do on a bad day, each a small script around the real splitter.
//
// THangingSplitter hangs, as one does on a stalled network share. Every call but the one numbered hangAt runs
// the real splitter; that call does the real work, leaves the staging file the splitter keeps while it writes
// (".<output>.<pid>.partial"), writes its process id to HungPidFile() and never ends.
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

// Does the real work, then cuts the output to half its size and still reports success, as a share that
// loses the end of a file would. Returns the script's path.
QString ShortWritingSplitter();

// Whether a process with this id still runs (a zombie counts as ended).
bool ProcessRuns(qint64 pid);
