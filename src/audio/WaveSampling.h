#pragma once
// Waveform sampling: about 2000 peaks of a recording, each the largest of every second sample of one
// block, read once from start to end. TObtenerMuestrasThread runs it in the background for the player.
#include <QList>
#include <QString>
#include <QThread>
#include <functional>

#include "audio/IntegerList.h"

// Empties list and fills it; false when the file cannot be opened or read to its end (or a stop was
// requested).
bool ObtenerMuestras(const QString& fileName, TIntegerList& list,
                     const std::function<bool()>& stopRequested = {});

class TObtenerMuestrasThread : public QThread {
  Q_OBJECT
 public:
  explicit TObtenerMuestrasThread(const QString& fileName, QObject* parent = nullptr);

 signals:
  // Emitted from the thread when the sampling succeeded and no stop was requested.
  void SamplesFound(const QList<int32_t>& peaks);

 protected:
  void run() override;

 private:
  const QString fileName_;
};
