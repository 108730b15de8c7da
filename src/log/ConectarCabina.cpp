#include "log/ConectarCabina.h"

#include "db/Connection.h"
#include "db/DBSettings.h"
#include "support/UserInteraction.h"

std::unique_ptr<TDBConnection> ConectarCabina(const TClarigosCallbacks& callbacks, int stationID,
                                              const QString& stationName) {
  const QString booth = callbacks.CabinaIP(stationID).trimmed();
  // An empty host would reach the client library as the local server, whose log is another station's.
  if (stationName.trimmed().isEmpty() || booth.isEmpty()) {
    Ui().ShowMessage(TMessageKind::Information,
                     QStringLiteral("Escriba el nombre de la computadora que tiene los reportes"));
    return nullptr;
  }
  auto connection = NuevaConeccion(booth, QStringLiteral("MySQL"), DBUserName(), DBPassword());
  if (!connection)
    Ui().ShowMessage(TMessageKind::Information,
                     QStringLiteral("No fué posible conectarse a ") + callbacks.CabinaIP(stationID));
  return connection;
}
