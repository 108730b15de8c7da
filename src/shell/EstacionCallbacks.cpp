/*
 * Builds the report's station callbacks as lambdas that hold a reference to config and run a fresh
 * single-column query on every call.
 */
#include "shell/EstacionCallbacks.h"

#include "shell/ConfigStore.h"

TClarigosCallbacks CallbacksDeEstacion(TDBConnection& config) {
  TClarigosCallbacks callbacks;
  auto reader = [&config](const char* column) {
    // column points to a string literal, so keeping the bare pointer is enough.
    return [&config, column](int id) { return LeerCampoEstacion(config, id, QString::fromLatin1(column)); };
  };
  callbacks.OnRutaOyentor = reader("RutaOyentor");
  callbacks.OnCabinaIP = reader("CabinaIP");
  callbacks.OnRutaGuardar = reader("RutaGuardar");
  callbacks.OnExtra = reader("Extra");
  callbacks.OnReferencias = reader("Referencias");
  callbacks.OnMapaRutas = reader("MapaRutas");
  callbacks.OnGuardarRutaGuardar = [&config](int id, const QString& folder) {
    GuardarRutaGuardar(config, id, folder);
  };
  return callbacks;
}
