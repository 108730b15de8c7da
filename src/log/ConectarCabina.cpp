#include "log/ConectarCabina.h"

#include "db/Connection.h"
#include "db/DBSettings.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"

namespace {
QString Conectando(const QString& booth, int attempt) {
  return QStringLiteral("Conectando a %1 (intento %2 de %3) ...")
      .arg(booth)
      .arg(attempt)
      .arg(kConnectAttempts);
}
}  // namespace

std::unique_ptr<TDBConnection> ConectarCabina(const TClarigosCallbacks& callbacks, int stationID,
                                              const QString& stationName,
                                              const std::function<bool()>& stopRequested) {
  const QString booth = callbacks.CabinaIP(stationID).trimmed();
  // An empty host would reach the client library as the local server, whose log is another station's.
  if (stationName.trimmed().isEmpty() || booth.isEmpty()) {
    Interaction().ShowMessage(TMessageKind::Information,
                              QStringLiteral("Escriba el nombre de la computadora que tiene los reportes"));
    return nullptr;
  }
  const QString user = DBUserName();
  const QString password = DBPassword();
  QString reason;
  bool stopped = false;
  std::unique_ptr<TDBConnection> connection;
  {
    // An attempt's length is the client's time-out, not a measure of progress: a busy bar whose title
    // names the attempt.
    const TProgressLevel progress(0, Conectando(booth, 1), 3, QStringLiteral("Por favor espere ..."), true);
    // No default database: the statements name each table with its yearly database, and the system
    // database's name has a different letter case on Windows and Linux servers.
    connection = NuevaConeccion(booth, QString(), user, password, &reason, [&](int attempt) {
      stopped = (stopRequested && stopRequested()) || ProgressCancelled();
      if (stopped) return false;
      if (attempt > 1) ProgressInc(progress.Index(), 0, Conectando(booth, attempt));
      return true;
    });
  }
  if (!connection && !stopped) {
    QString message = QStringLiteral("No fué posible conectarse a ") + callbacks.CabinaIP(stationID);
    if (!reason.isEmpty()) message += QStringLiteral("\r\n") + reason;
    Interaction().ShowMessage(TMessageKind::Error, message);
  }
  return connection;
}
