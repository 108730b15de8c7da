#pragma once
// What the report window (and the headless report loader) may ask of the program's shell: the station
// columns by ID, storing the output folder, opening the station catalogue and closing the program. An
// unassigned callback means "not available"; an unassigned reader yields the empty text.
#include <QString>
#include <functional>

struct TClarigosCallbacks {
  std::function<QString(int id)> OnRutaOyentor;
  std::function<QString(int id)> OnCabinaIP;
  std::function<QString(int id)> OnRutaGuardar;
  std::function<void(int id, const QString& folder)> OnGuardarRutaGuardar;
  std::function<QString(int id)> OnExtra;
  std::function<QString(int id)> OnReferencias;  // the spots' reference folder
  std::function<QString(int id)> OnMapaRutas;    // the booth's path prefixes to local folders, one a line
  std::function<void()> OnEstaciones;
  std::function<void()> OnCerrar;

  static QString Read(const std::function<QString(int)>& reader, int id) {
    return reader ? reader(id) : QString();
  }
  QString RutaOyentor(int id) const { return Read(OnRutaOyentor, id); }
  QString CabinaIP(int id) const { return Read(OnCabinaIP, id); }
  QString RutaGuardar(int id) const { return Read(OnRutaGuardar, id); }
  QString Extra(int id) const { return Read(OnExtra, id); }
  QString Referencias(int id) const { return Read(OnReferencias, id); }
  QString MapaRutas(int id) const { return Read(OnMapaRutas, id); }
};
