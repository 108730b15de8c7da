#include "log/ReportLoader.h"

#include <QMetaObject>
#include <atomic>
#include <exception>
#include <thread>

#include "db/RowStore.h"
#include "support/MainThreadChannel.h"
#include "support/UserInteraction.h"

namespace {
// A station reader that the thread calls and the main thread answers (the empty text once given up).
std::function<QString(int)> ThroughChannel(const std::function<QString(int)>& reader,
                                           const std::shared_ptr<TMainThreadChannel>& channel) {
  if (!reader) return {};
  return [reader, channel](int id) {
    QString answer;
    channel->Run([&] { answer = reader(id); });
    return answer;
  };
}
}  // namespace

// One load: what its thread reads and fills. The thread touches nothing else, and the loader joins it
// before the job goes away.
struct TReportLoader::TJob {
  unsigned generation = 0;
  std::shared_ptr<TMainThreadChannel> channel = TMainThreadChannel::Create();
  TClarigosCallbacks callbacks;
  TReportFilter filter;
  TReportStation station;
  TRowStore rows;
  bool answer = false;
  std::exception_ptr error;
  std::vector<TKeptMessage> messages;
  std::atomic<bool> ended{false};
  std::thread thread;
};

TReportLoader::TReportLoader() = default;

TReportLoader::~TReportLoader() {
  for (const auto& job : jobs_) job->channel->Close();
  for (const auto& job : jobs_)
    if (job->thread.joinable()) job->thread.join();
}

void TReportLoader::Start(const TClarigosCallbacks& callbacks, const TReportFilter& filter,
                          const TReportStation& station, std::function<void()> onEnd) {
  Abandon();
  Reap();
  auto job = std::make_unique<TJob>();
  job->generation = ++generation_;
  // Only the readers: the load neither stores nor opens anything through the shell.
  job->callbacks.OnRutaOyentor = ThroughChannel(callbacks.OnRutaOyentor, job->channel);
  job->callbacks.OnCabinaIP = ThroughChannel(callbacks.OnCabinaIP, job->channel);
  job->callbacks.OnRutaGuardar = ThroughChannel(callbacks.OnRutaGuardar, job->channel);
  job->callbacks.OnExtra = ThroughChannel(callbacks.OnExtra, job->channel);
  job->filter = filter;
  job->station = station;
  TJob* load = job.get();
  jobs_.push_back(std::move(job));
  load->thread = std::thread([this, load, onEnd = std::move(onEnd)] {
    {
      const TThreadChannelScope scope(load->channel);
      const TKeepMessagesScope keep(load->messages);
      try {
        TReportLoad report(load->rows, load->callbacks);
        report.SetStopRequested([load] { return load->channel->Closed(); });
        load->answer = report.Mostrar(load->filter, load->station);
      } catch (...) {
        load->error = std::current_exception();
      }
    }
    load->ended = true;
    // Queued to the loader's own object: dropped when the loader has gone meanwhile.
    QMetaObject::invokeMethod(
        &context_,
        [this, generation = load->generation, onEnd] {
          if (generation == generation_ && onEnd) onEnd();
        },
        Qt::QueuedConnection);
  });
}

void TReportLoader::Abandon() {
  ++generation_;
  if (!jobs_.empty()) jobs_.back()->channel->Close();
}

int TReportLoader::Running() const {
  int running = 0;
  for (const auto& job : jobs_) running += job->ended ? 0 : 1;
  return running;
}

void TReportLoader::Reap() {
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    if ((*it)->ended) {
      (*it)->thread.join();
      it = jobs_.erase(it);
    } else {
      ++it;
    }
  }
}

bool TReportLoader::Result() const {
  const TJob& job = *jobs_.back();
  if (job.error) std::rethrow_exception(job.error);
  return job.answer;
}

const std::vector<TKeptMessage>& TReportLoader::Messages() const { return jobs_.back()->messages; }

TRowStore& TReportLoader::Rows() { return jobs_.back()->rows; }
