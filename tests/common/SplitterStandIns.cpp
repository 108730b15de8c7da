#include "SplitterStandIns.h"

#include <QDir>
#include <QFile>

#include "TestEnv.h"

namespace {
// The real splitter, quoted for the scripts.
QString RealSplitter() { return u'\'' + QStringLiteral(CLARIGOS_SPLIT_EXE) + u'\''; }

// Sets $out to the value of the command's -out.
const QString kFindOutput = QStringLiteral(
    "out=; previous=\n"
    "for a in \"$@\"; do [ \"$previous\" = -out ] && out=$a; previous=$a; done\n");

// Writes folder/split.sh with the body and returns its path. These stand-ins are run once per command, as
// splitters other than the program's own are, so they refuse to serve.
QString WriteScript(const QString& folder, const QString& body) {
  const QString program = folder + QStringLiteral("/split.sh");
  QFile script(program);
  script.open(QIODevice::WriteOnly);
  // The shebang and the -serve refusal come before any body, so no body ever sees a -serve call.
  script.write(("#!/bin/sh\n[ \"$1\" = -serve ] && exit 2\n" + body).toUtf8());
  script.close();
  // Owner read, write and execute lets the test process run the file as a program.
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return program;
}
}  // namespace

// The script counts its calls in a file in its folder. Calls other than number hangAt exec the
// real splitter. Call hangAt also runs it and exits with its status on failure. On success it
// finds -out, creates the staging file beside the output and publishes its pid through a .new file
// renamed into place, so HungPid never reads a half-written number; it then sleeps 600 s. With
// hangAt 3, calls 1, 2 and 4 run normally and the third hangs.
THangingSplitter::THangingSplitter(int hangAt)
    : folder_(TestEnv::NewTempFolder(QStringLiteral("hanging-splitter"))),
      program_(
          WriteScript(folder_, QStringLiteral("calls='%1/calls'\n"
                                              "n=$(( $(cat \"$calls\" 2>/dev/null || echo 0) + 1 ))\n"
                                              "echo $n > \"$calls\"\n"
                                              "[ $n -eq %2 ] || exec %3 \"$@\"\n"
                                              "%3 \"$@\" || exit $?\n"
                                              "%4"
                                              ": > \"$(dirname \"$out\")/.$(basename \"$out\").$$.partial\"\n"
                                              "echo $$ > '%5.new'\n"
                                              "mv '%5.new' '%5'\n"
                                              "exec sleep 600\n")
                                   .arg(folder_)
                                   .arg(hangAt)
                                   .arg(RealSplitter(), kFindOutput, HungPidFile()))) {}

QString THangingSplitter::HungPidFile() const { return folder_ + QStringLiteral("/hung.pid"); }

qint64 THangingSplitter::HungPid() const {
  QFile file(HungPidFile());
  // A missing file gives 0, and so does content that is not a number (toLongLong's failure value).
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// Each call finds -out, creates the staging file, touches pids/<its pid> and sleeps, so concurrent
// calls never write the same file.
TStuckSplitter::TStuckSplitter()
    : folder_(TestEnv::NewTempFolder(QStringLiteral("stuck-splitter"))),
      program_(WriteScript(
          folder_,
          kFindOutput + QStringLiteral(": > \"$(dirname \"$out\")/.$(basename \"$out\").$$.partial\"\n"
                                       ": > '%1/pids/'$$\n"
                                       "exec sleep 600\n")
                            .arg(folder_))) {
  // The pids folder has to exist before any call of the script touches a file in it.
  QDir().mkpath(folder_ + QStringLiteral("/pids"));
}

QList<qint64> TStuckSplitter::Pids() const {
  QList<qint64> pids;
  for (const QString& name : QDir(folder_ + QStringLiteral("/pids")).entryList(QDir::Files))
    pids << name.toLongLong();
  return pids;
}

QString SlowFirstSplitter() {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("slow-splitter"));
  // mkdir succeeds for only one call, so only the first sleeps 2 s, even when several calls start
  // together.
  return WriteScript(folder, QStringLiteral("if mkdir '%1/first' 2>/dev/null; then sleep 2; fi\n"
                                            "exec %2 \"$@\"\n")
                                 .arg(folder, RealSplitter()));
}

QString ShortWritingSplitter() {
  // After the real splitter succeeds, truncate halves the output, and the script's status is then
  // truncate's.
  return WriteScript(TestEnv::NewTempFolder(QStringLiteral("short-splitter")),
                     QStringLiteral("%1 \"$@\" || exit $?\n%2"
                                    "truncate -s $(( $(stat -c %s \"$out\") / 2 )) \"$out\"\n")
                         .arg(RealSplitter(), kFindOutput));
}

QString CountingSplitter() {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("counting-splitter"));
  // Appending with >> adds one line per call, so the number of lines in the calls file is the
  // number of calls.
  return WriteScript(folder, QStringLiteral("echo $$ >> '%1'\nexec %2 \"$@\"\n")
                                 .arg(CallsFile(folder + QStringLiteral("/split.sh")), RealSplitter()));
}

QString CallsFile(const QString& program) { return program + QStringLiteral(".calls"); }

bool ProcessRuns(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  // In /proc/<pid>/stat the process name sits in parentheses and may itself hold spaces or ')', so
  // the state letter is read two characters past the last ')'; Z marks a zombie.
  return close >= 0 && text.mid(close + 2, 1) != "Z";
}
