#pragma once
// The station callbacks of the report (readers of RutaOyentor, CabinaIP, RutaGuardar, Extra, Referencias and
// MapaRutas, and the output-folder writer) served from the configuration store. The main window and
// clarigos-cli use them.
#include "log/ClarigosCallbacks.h"

class TDBConnection;

// The connection must outlive the callbacks.
TClarigosCallbacks CallbacksDeEstacion(TDBConnection& config);
