#pragma once
// "Mostrar"'s load on a thread of its own, so that the window stays alive while a booth is slow or gone.
// The loader belongs to its window and owns its threads. Each load fills a row store of its own (a plain
// object that nothing else sees), which the caller takes only when that load ended by itself and is still
// the latest one: every Start and Abandon moves the generation on, and the end of an older load reaches
// nobody. The booth connection is made, used and closed on the load's thread (a Qt SQL connection belongs
// to the thread that made it). What a load asks of the station callbacks, of the user and of the progress
// window runs on the main thread through a channel (MainThreadChannel.h), which giving the load up closes:
// its requests then return at once and it ends after its current step (a connection attempt ends by its
// time-out). The destructor gives every load up and waits for its thread.
#include <QObject>
#include <functional>
#include <list>
#include <memory>

#include "log/ReportLoad.h"
#include "support/UserInteraction.h"

class TRowStore;

class TReportLoader {
 public:
  TReportLoader();
  ~TReportLoader();
  TReportLoader(const TReportLoader&) = delete;
  TReportLoader& operator=(const TReportLoader&) = delete;

  // Main thread. Gives up the load that still runs and starts another; onEnd runs on the main thread once
  // this load has ended by itself, unless it was given up meanwhile.
  void Start(const TClarigosCallbacks& callbacks, const TReportFilter& filter, const TReportStation& station,
             std::function<void()> onEnd);
  // Main thread: gives the latest load up. Nothing it does is shown or used from then on.
  void Abandon();
  // Loads whose threads still run (the latest one, and given-up ones finishing their current step).
  int Running() const;

  // After onEnd: what TReportLoad::Mostrar answered; an error that ended the load is raised here.
  bool Result() const;
  // After onEnd: the messages the latest load told, kept so that its progress window can close first.
  const std::vector<TKeptMessage>& Messages() const;
  // After onEnd: the latest load's rows, for TMemTable::TakeFrom.
  TRowStore& Rows();

 private:
  struct TJob;
  // Joins the threads of the loads that have ended and drops them.
  void Reap();

  std::list<std::unique_ptr<TJob>> jobs_;  // the latest last
  unsigned generation_ = 0;
  QObject context_;  // the main thread's end of the loads; their queued ends die with it
};
