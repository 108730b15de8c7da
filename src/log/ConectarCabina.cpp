#include "log/ConectarCabina.h"

#include "db/Connection.h"
#include "db/DBSettings.h"
#include "support/UserInteraction.h"

std::unique_ptr<TDBConnection> ConectarCabina(const TClarigosCallbacks& callbacks, int stationID,
                                              const QString& stationName) {
  const QString booth = callbacks.CabinaIP(stationID).trimmed();
  // An empty host would reach the client library as the local server, whose log is another station's.
  if (stationName.trimmed().isEmpty() || booth.isEmpty()) {
    Interaction().ShowMessage(TMessageKind::Information,
                              QStringLiteral("Escriba el nombre de la computadora que tiene los reportes"));
    return nullptr;
  }
  // No default database: the statements name each table with its yearly database, and the system
  // database's name has a different letter case on Windows and Linux servers.
  QString reason;
  auto connection = NuevaConeccion(booth, QString(), DBUserName(), DBPassword(), &reason);
  if (!connection) {
    QString message = QStringLiteral("No fué posible conectarse a ") + callbacks.CabinaIP(stationID);
    if (!reason.isEmpty()) message += QStringLiteral("\r\n") + reason;
    Interaction().ShowMessage(TMessageKind::Information, message);
  }
  return connection;
}
