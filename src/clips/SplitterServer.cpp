#include "clips/SplitterServer.h"

#include <QProcess>
#include <QSet>
#include <memory>
#include <mutex>

#include "clips/SplitterChild.h"
#include "support/DebugLog.h"

namespace {
const QByteArray kGreeting = QByteArrayLiteral("clarigos-split serve 1\n");
const QString kServeSwitch = QStringLiteral("-serve");
// Starting takes a fraction of a second; a program that has not greeted by then does not serve.
constexpr int kGreetingSeconds = 5;
// Between commands a splitter ends at once when its input ends.
constexpr int kEndOfInputMs = 1000;

std::mutex nonServingLock;
QSet<QString> nonServing;  // programs that did not greet

bool KnownNotToServe(const QString& program) {
  const std::lock_guard guard(nonServingLock);
  return nonServing.contains(program);
}

void RememberNotServing(const QString& program, const QString& why) {
  WriteLog(QStringLiteral("SplitterServer -> %1 no atiende órdenes seguidas (%2); cada corte se hace con una "
                          "ejecución propia")
               .arg(program, why));
  const std::lock_guard guard(nonServingLock);
  nonServing.insert(program);
}

// The command as the splitter reads it, or nothing when an argument holds a NUL byte.
std::optional<QByteArray> Encode(const QStringList& arguments) {
  QByteArray request = QByteArray::number(arguments.size()) + '\0';
  for (const QString& argument : arguments) {
    const QByteArray bytes = argument.toLocal8Bit();
    if (bytes.contains('\0')) return std::nullopt;
    request += bytes + '\0';
  }
  return request;
}

class TServingSplitter {
 public:
  explicit TServingSplitter(QString program) : program_(std::move(program)) {}
  ~TServingSplitter() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.closeWriteChannel();  // the end of its input ends it
    if (!process_.waitForFinished(kEndOfInputMs)) EndSplitterChild(process_);
  }
  TServingSplitter(const TServingSplitter&) = delete;
  TServingSplitter& operator=(const TServingSplitter&) = delete;

  const QString& Program() const { return program_; }
  bool Running() const { return process_.state() == QProcess::Running; }

  enum class TStart { Serving, NotServing, Stopped };
  TStart Start(const TSplitterLimits& limits) {
    process_.setProgram(program_);
    process_.setArguments({kServeSwitch});
    process_.setStandardErrorFile(QProcess::nullDevice());  // every word comes in the answers
    PrepareSplitterChild(process_);
    process_.start();
    if (!process_.waitForStarted(-1)) {
      RememberNotServing(program_, process_.errorString());
      return TStart::NotServing;
    }
    const TSplitterWait end = WaitForSplitter(
        [this] {
          Receive();
          return received_.contains('\n') || received_.size() >= kGreeting.size() ||
                 process_.state() == QProcess::NotRunning;
        },
        {limits.stopRequested, kGreetingSeconds});
    if (end == TSplitterWait::Stopped) {
      EndSplitterChild(process_);
      return TStart::Stopped;
    }
    if (end == TSplitterWait::Done && received_.startsWith(kGreeting)) {
      received_.remove(0, kGreeting.size());
      return TStart::Serving;
    }
    EndSplitterChild(process_);
    RememberNotServing(program_, end == TSplitterWait::TimedOut ? QStringLiteral("no respondió")
                                                                : QStringLiteral("respondió otra cosa"));
    return TStart::NotServing;
  }

  TSplitterRun Run(const QByteArray& request, const TSplitterLimits& limits) {
    TSplitterRun run;
    run.started = true;
    run.pid = process_.processId();
    process_.write(request);
    const TSplitterWait end = WaitForSplitter(
        [this, &run] {
          Receive();
          return Answer(run);
        },
        limits);
    SettleSplitterRun(end, process_, limits, run);
    if (end == TSplitterWait::Done && !run.normalExit) {
      run.normalExit = false;
      run.problem =
          QStringLiteral("el programa de corte terminó sin responder (%1)").arg(process_.errorString());
    }
    return run;
  }

 private:
  // Takes what the splitter wrote, waiting up to a slice for it.
  void Receive() {
    if (process_.bytesAvailable() == 0 && process_.state() == QProcess::Running)
      process_.waitForReadyRead(kSplitterSliceMs);
    received_ += process_.readAllStandardOutput();
  }

  // Whether the answer is complete (taken into run, which then counts as a normal exit) or the splitter
  // has ended without one.
  bool Answer(TSplitterRun& run) {
    const qsizetype lineEnd = received_.indexOf('\n');
    if (lineEnd >= 0) {
      const QList<QByteArray> fields = received_.left(lineEnd).split(' ');
      bool codeOk = false;
      bool lengthOk = false;
      const int code = fields.value(0).toInt(&codeOk);
      const qsizetype length = fields.value(1).toLongLong(&lengthOk);
      if (fields.size() != 2 || !codeOk || !lengthOk || length < 0) {
        EndSplitterChild(process_);  // out of step: no later answer could be trusted
        return true;
      }
      if (received_.size() - lineEnd - 1 >= length) {
        run.normalExit = true;
        run.exitCode = code;
        run.problem = QString::fromLocal8Bit(received_.mid(lineEnd + 1, length)).trimmed();
        received_.remove(0, lineEnd + 1 + length);
        return true;
      }
    }
    return process_.state() == QProcess::NotRunning;
  }

  QString program_;
  QProcess process_;
  QByteArray received_;
};

// This thread's splitter; destroyed, and so ended, when the thread ends.
thread_local std::unique_ptr<TServingSplitter> serving;
}  // namespace

std::optional<TSplitterRun> RunOnServingSplitter(const QString& program, const QStringList& arguments,
                                                 const TSplitterLimits& limits) {
  const std::optional<QByteArray> request = Encode(arguments);
  if (!request || KnownNotToServe(program)) return std::nullopt;
  if (serving && (serving->Program() != program || !serving->Running())) serving.reset();
  if (!serving) {
    auto started = std::make_unique<TServingSplitter>(program);
    switch (started->Start(limits)) {
      case TServingSplitter::TStart::NotServing:
        return std::nullopt;
      case TServingSplitter::TStart::Stopped: {
        TSplitterRun run;
        run.started = true;
        run.stopped = true;
        return run;
      }
      case TServingSplitter::TStart::Serving:
        serving = std::move(started);
    }
  }
  return serving->Run(*request, limits);
}
