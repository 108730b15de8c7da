// Downloading one update file from the update server into a local file.
#include <QSaveFile>
#include <algorithm>
#include <limits>
#include <optional>

#include "support/MainThread.h"
#include "support/MvkStrings.h"
#include "support/Progress.h"
#include "updates/UpdateTransport.h"
#include "updates/mvkActualizaciones.h"

namespace {
// Binds a transfer's progress to a bar of the progress window: the bar opens when the transfer begins,
// follows the bytes received and closes with the transfer.
class TDummyProgress {
 public:
  explicit TDummyProgress(QString title) : title_(std::move(title)) {}
  ~TDummyProgress() {
    if (index_ >= 0) ProgressRemove(index_);
  }
  TDummyProgress(const TDummyProgress&) = delete;
  TDummyProgress& operator=(const TDummyProgress&) = delete;

  void Work(qint64 received, qint64 expected) {
    if (index_ < 0) {
      // Bars count in int; a file beyond that range is counted in larger units.
      unit_ = 1 + expected / std::numeric_limits<int>::max();
      expected_ = expected;
      index_ = ProgressAdd(Scaled(expected), title_, 3, QStringLiteral("Por favor espere ..."));
    } else if (expected != expected_) {
      expected_ = expected;
      ProgressSetMax(index_, Scaled(expected));
    }
    if (received != received_) {
      received_ = received;
      ProgressSet(index_, Scaled(received));
    }
  }

 private:
  int Scaled(qint64 bytes) const {
    return static_cast<int>(std::min<qint64>(bytes / unit_, std::numeric_limits<int>::max()));
  }

  QString title_;
  int index_ = -1;
  qint64 unit_ = 1;
  qint64 expected_ = 0;
  qint64 received_ = -1;
};
}  // namespace

bool DownloadFile(const QString& url, const QString& fileName, QString& error, bool showProgress) {
  error.clear();
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    error = QStringLiteral("EFCreateError: no se pudo crear \"%1\": %2").arg(fileName, file.errorString());
    return false;
  }
  std::optional<TDummyProgress> progress;
  if (showProgress && IsMainThread()) progress.emplace(QStringLiteral("Descargando ") + URLFileName(url));
  TTransferHandlers handlers;
  bool writeFailed = false;  // the file refused a piece: the transfer stopped on this side
  handlers.onData = [&file, &writeFailed](QByteArrayView piece) {
    writeFailed = file.write(piece.data(), piece.size()) != piece.size();
    return !writeFailed;
  };
  if (progress)
    handlers.onProgress = [&progress](qint64 received, qint64 expected) {
      progress->Work(received, expected);
    };
  const bool received = UpdateServerGet(url, false, handlers, error);
  progress.reset();
  if (received && file.commit()) return true;
  if (received || writeFailed)
    error = QStringLiteral("EWriteError: no se pudo escribir \"%1\": %2").arg(fileName, file.errorString());
  file.cancelWriting();
  return false;
}
