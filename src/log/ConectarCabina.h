#pragma once
// The connection to a station's booth computer (the automation system's MySQL server). CabinaIP may be
// "host:port" for a server that does not listen on 3306.
#include <QString>
#include <functional>
#include <memory>

#include "log/ClarigosCallbacks.h"

class TDBConnection;

// None, after telling the user why, when no station is selected, the station has no booth name, or
// the booth cannot be reached; none without a word when stopRequested answers true before an attempt.
// The attempts show in a progress level ("Conectando a HOST (intento N de 11) ...") whose "Cancelar"
// stops them between two attempts, as stopRequested does. The caller owns the connection.
std::unique_ptr<TDBConnection> ConectarCabina(const TClarigosCallbacks& callbacks, int stationID,
                                              const QString& stationName,
                                              const std::function<bool()>& stopRequested = {});
