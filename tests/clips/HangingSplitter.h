#pragma once
// A splitter that hangs, as one does on a stalled network share: a small script around the real
// splitter. Every call but the one numbered hangAt runs the real splitter; that call does the real work,
// leaves the staging file the splitter keeps while it writes (".<output>.<pid>.partial"), writes its
// process id to HungPidFile() and never ends.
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

// Whether a process with this id still runs (a zombie counts as ended).
bool ProcessRuns(qint64 pid);
