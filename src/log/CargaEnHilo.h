#pragma once
// "Mostrar"'s load on a thread of its own, so that the window stays alive while a booth is slow or gone.
// The thread fills a table of its own, which the caller takes (TMemTable::TakeFrom) only when the load
// ended by itself; a load given up leaves the caller's table as it was. The booth connection is made,
// used and closed on that thread (a Qt SQL connection belongs to the thread that made it). What the load
// asks of the station callbacks, of the user and of the progress window runs on the main thread through
// a channel (MainThreadChannel.h), which Abandon closes: the thread's requests then return at once and it
// ends after its current step (a connection attempt ends by its time-out).
#include <functional>
#include <memory>

#include "log/CargaReporte.h"

class TCargaEnHilo {
 public:
  TCargaEnHilo(const TClarigosCallbacks& callbacks, const TFiltroReporte& filtro,
               const TEstacionReporte& estacion);
  // Abandons a load that still runs and waits for its thread to end, for a connection attempt's
  // time-out and a few seconds more; a thread still waiting on the booth then is left to end by itself.
  ~TCargaEnHilo();
  TCargaEnHilo(const TCargaEnHilo&) = delete;
  TCargaEnHilo& operator=(const TCargaEnHilo&) = delete;

  // Starts the thread. onEnd runs on the main thread once the load has ended by itself, never after
  // Abandon.
  void Start(std::function<void()> onEnd);
  // Main thread: gives the load up. Nothing it does is shown or used from then on.
  void Abandon();
  // True once the thread is done (after onEnd, or some time after Abandon).
  bool Terminada() const;

  // After onEnd: what TCargaReporte::Mostrar answered; an error that ended the load is raised here.
  bool Resultado() const;
  TMemTable& Tabla();

 private:
  struct TEstado;  // shared with the thread, which may outlive this object
  std::shared_ptr<TEstado> estado_;
};
