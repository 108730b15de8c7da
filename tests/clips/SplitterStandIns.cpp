/*
 * Writes shell scripts that take the splitter's place into fresh temp folders and makes them
 * executable by their owner. Every script exits with 2 when its first argument is -serve, so
 * callers run it once per command. Some run the real splitter and then misbehave: hanging on a
 * chosen call, sleeping before the first call, or halving the output. TStuckSplitter's never runs
 * it. The hanging ones take the output path as the argument after -out and leave a hidden
 * ".name.PID.partial" beside it. ProcessRuns reads /proc to tell whether a pid still runs.
 */
#include "SplitterStandIns.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "TestEnv.h"

namespace {
// These stand-ins are run once per command, as splitters other than the program's own are.
constexpr const char* kRefuseToServe = "[ \"$1\" = -serve ] && exit 2\n";
}  // namespace

THangingSplitter::THangingSplitter(int hangAt)
    : folder_(TestEnv::NewTempFolder(QStringLiteral("hanging-splitter"))),
      program_(folder_ + QStringLiteral("/split.sh")) {
  QFile script(program_);
  script.open(QIODevice::WriteOnly);
  // Each run raises the count kept in the calls file. Runs other than number hangAt exec the real
  // splitter; that run instead completes the cut, leaves the partial file, records its pid and
  // execs sleep, keeping the pid. With hangAt = 2, the first call just cuts and the second hangs
  // after cutting. Writing the pid to .new and then renaming it means a reader never sees half a
  // pid.
  QTextStream(&script) << "#!/bin/sh\n"
                       << kRefuseToServe << "calls='" << folder_ << "/calls'\n"
                       << "n=$(( $(cat \"$calls\" 2>/dev/null || echo 0) + 1 ))\n"
                       << "echo $n > \"$calls\"\n"
                       << "[ $n -eq " << hangAt << " ] || exec '" << CLARIGOS_SPLIT_EXE << "' \"$@\"\n"
                       << "'" << CLARIGOS_SPLIT_EXE << "' \"$@\" || exit $?\n"
                       << "out=; previous=\n"
                       << "for a in \"$@\"; do [ \"$previous\" = -out ] && out=$a; previous=$a; done\n"
                       << ": > \"$(dirname \"$out\")/.$(basename \"$out\").$$.partial\"\n"
                       << "echo $$ > '" << HungPidFile() << ".new'\n"
                       << "mv '" << HungPidFile() << ".new' '" << HungPidFile() << "'\n"
                       << "exec sleep 600\n";
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString THangingSplitter::HungPidFile() const { return folder_ + QStringLiteral("/hung.pid"); }

qint64 THangingSplitter::HungPid() const {
  QFile file(HungPidFile());
  // 0 while no hung pid has been written.
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

namespace {
void MakeExecutable(QFile& script) {
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
}  // namespace

TStuckSplitter::TStuckSplitter()
    : folder_(TestEnv::NewTempFolder(QStringLiteral("stuck-splitter"))),
      program_(folder_ + QStringLiteral("/split.sh")) {
  // Each run leaves an empty file here named by its pid, and then sleeps under that same pid.
  QDir().mkpath(folder_ + QStringLiteral("/pids"));
  QFile script(program_);
  script.open(QIODevice::WriteOnly);
  QTextStream(&script) << "#!/bin/sh\n"
                       << kRefuseToServe << "out=; previous=\n"
                       << "for a in \"$@\"; do [ \"$previous\" = -out ] && out=$a; previous=$a; done\n"
                       << ": > \"$(dirname \"$out\")/.$(basename \"$out\").$$.partial\"\n"
                       << ": > '" << folder_ << "/pids/'$$\n"
                       << "exec sleep 600\n";
  MakeExecutable(script);
}

QList<qint64> TStuckSplitter::Pids() const {
  QList<qint64> pids;
  for (const QString& name : QDir(folder_ + QStringLiteral("/pids")).entryList(QDir::Files))
    pids << name.toLongLong();
  return pids;
}

QString SlowFirstSplitter() {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("slow-splitter"));
  const QString program = folder + QStringLiteral("/split.sh");
  QFile script(program);
  script.open(QIODevice::WriteOnly);
  // mkdir succeeds only once, so only the first run sleeps 2 s before exec'ing the real splitter.
  QTextStream(&script) << "#!/bin/sh\n"
                       << kRefuseToServe << "if mkdir '" << folder
                       << "/first' 2>/dev/null; then sleep 2; fi\n"
                       << "exec '" << CLARIGOS_SPLIT_EXE << "' \"$@\"\n";
  MakeExecutable(script);
  return program;
}

QString ShortWritingSplitter() {
  const QString program =
      TestEnv::NewTempFolder(QStringLiteral("short-splitter")) + QStringLiteral("/split.sh");
  QFile script(program);
  script.open(QIODevice::WriteOnly);
  QTextStream(&script) << "#!/bin/sh\n"
                       << kRefuseToServe << "'" << CLARIGOS_SPLIT_EXE << "' \"$@\" || exit $?\n"
                       << "out=; previous=\n"
                       << "for a in \"$@\"; do [ \"$previous\" = -out ] && out=$a; previous=$a; done\n"
                       << "truncate -s $(( $(stat -c %s \"$out\") / 2 )) \"$out\"\n";
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return program;
}

bool ProcessRuns(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  // A pid of zero or less, or one with no /proc entry, is not running.
  if (pid <= 0 || !stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  // The state field follows the last ')', since the command name in parentheses may itself hold
  // ')'. A zombie ('Z') counts as not running.
  const qsizetype close = text.lastIndexOf(')');
  return close >= 0 && text.mid(close + 2, 1) != "Z";
}
