/*
 * Runs one report load on a detached thread. All of its state lives in a TEstado shared by
 * pointer, so the thread can outlive this object: copies of the filter and station, the wrapped
 * readers, and a table of its own. The readers are wrapped so that each call is made through the
 * channel. The thread records the answer or the exception, queues onEnd to the application object,
 * and then sets ended under the mutex. The destructor closes the channel and waits on that flag
 * for a bounded time.
 */
#include "log/CargaEnHilo.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "db/DBSettings.h"
#include "db/MemTable.h"
#include "support/DebugLog.h"
#include "support/MainThreadChannel.h"

namespace {
// Beyond a connection attempt's time-out, what a closing program waits for an abandoned load.
constexpr int kExtraWaitSeconds = 5;

// A station reader that the thread calls and the main thread answers (the empty text once given up).
std::function<QString(int)> ThroughChannel(const std::function<QString(int)>& reader,
                                           const std::shared_ptr<TMainThreadChannel>& channel) {
  if (!reader) return {};
  // The wrapper copies the reader and the shared channel, so it stays usable on the thread after
  // the caller's callbacks are gone.
  return [reader, channel](int id) {
    QString answer;
    channel->Run([&] { answer = reader(id); });
    return answer;
  };
}
}  // namespace

struct TCargaEnHilo::TEstado {
  std::shared_ptr<TMainThreadChannel> channel = TMainThreadChannel::Create();
  TClarigosCallbacks callbacks;
  TFiltroReporte filtro;
  TEstacionReporte estacion;
  TMemTable table;
  std::function<void()> onEnd;  // main thread only
  bool answer = false;
  std::exception_ptr error;

  std::mutex mutex;
  std::condition_variable endedChanged;
  bool ended = true;  // while no thread runs
};

TCargaEnHilo::TCargaEnHilo(const TClarigosCallbacks& callbacks, const TFiltroReporte& filtro,
                           const TEstacionReporte& estacion)
    : estado_(std::make_shared<TEstado>()) {
  // Only the readers: the load neither stores nor opens anything through the shell.
  estado_->callbacks.OnRutaOyentor = ThroughChannel(callbacks.OnRutaOyentor, estado_->channel);
  estado_->callbacks.OnCabinaIP = ThroughChannel(callbacks.OnCabinaIP, estado_->channel);
  estado_->callbacks.OnRutaGuardar = ThroughChannel(callbacks.OnRutaGuardar, estado_->channel);
  estado_->callbacks.OnExtra = ThroughChannel(callbacks.OnExtra, estado_->channel);
  estado_->filtro = filtro;
  estado_->estacion = estacion;
}

TCargaEnHilo::~TCargaEnHilo() {
  Abandon();
  std::unique_lock lock(estado_->mutex);
  if (estado_->ended) return;
  // For example, a 15-second connect time-out gives a 20-second wait.
  const auto limit = std::chrono::seconds(DBConnectTimeoutSeconds() + kExtraWaitSeconds);
  // A time-out only writes to the log. The state stays alive through the thread's own shared
  // pointer.
  if (!estado_->endedChanged.wait_for(lock, limit, [this] { return estado_->ended; }))
    WriteLog(QStringLiteral("CargaEnHilo -> una carga abandonada sigue esperando a la cabina de %1; "
                            "terminará por sí sola.")
                 .arg(estado_->estacion.nombre));
}

void TCargaEnHilo::Start(std::function<void()> onEnd) {
  estado_->onEnd = std::move(onEnd);
  {
    const std::lock_guard lock(estado_->mutex);
    // ended is cleared before the thread exists, so the destructor never takes a load that is
    // starting as finished.
    estado_->ended = false;
  }
  std::thread([estado = estado_] {
    {
      const TThreadChannelScope scope(estado->channel);
      try {
        TCargaReporte carga(estado->table, estado->callbacks);
        // The stop check is the channel's closed state, so Abandon stops the load at its next
        // check.
        carga.SetStopRequested([&] { return estado->channel->Closed(); });
        // answer and error are written before onEnd is queued. The caller reads them only after
        // onEnd.
        estado->answer = carga.Mostrar(estado->filtro, estado->estacion);
      } catch (...) {
        estado->error = std::current_exception();
      }
    }
    // Without an application object, onEnd is never run.
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app,
          [estado] {
            // This is checked when the queued call runs on the main thread. An Abandon made after
            // the thread finished, but before this runs, still suppresses onEnd.
            if (!estado->channel->Closed() && estado->onEnd) estado->onEnd();
          },
          Qt::QueuedConnection);
    {
      const std::lock_guard lock(estado->mutex);
      estado->ended = true;
    }
    estado->endedChanged.notify_all();
  }).detach();
}

void TCargaEnHilo::Abandon() { estado_->channel->Close(); }

bool TCargaEnHilo::Terminada() const {
  const std::lock_guard lock(estado_->mutex);
  return estado_->ended;
}

bool TCargaEnHilo::Resultado() const {
  // A stored error is raised again on every call, not only the first.
  if (estado_->error) std::rethrow_exception(estado_->error);
  return estado_->answer;
}

TMemTable& TCargaEnHilo::Tabla() { return estado_->table; }
