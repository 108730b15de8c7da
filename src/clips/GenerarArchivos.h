#pragma once
// "Generar archivos": cuts a proof clip for every ticked report row into an output folder the user
// confirms, under a cancellable progress window. The folder must be usable and outside the recordings;
// the batch holds a lock on it for its whole run, so two batches never write into one folder, and first
// cleans what killed runs left there. It ends with one message: how many clips were made, then the
// folder or the per-clip errors. The report window and `clarigos-cli generate` both run it; everything it
// needs is taken once, before the loop, so nothing the user does meanwhile can change the batch.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "support/DateTime.h"

struct TClipRow {
  TDateTime fecha;       // "Fecha": the start on air
  double durAire = 0.0;  // "DurAire": time on air, a fraction of a day
  bool seleccionado = false;
  QString clave;  // "Clave": the item's key, shown while its clip is cut
};

struct TClipBatch {
  int stationId = 0;
  QString stationName;         // "Nombre" of the station
  QString recordingsRoot;      // the station's recordings root (OnRutaOyentor)
  QString outputFolder;        // the station's output folder (OnRutaGuardar), offered first
  int margin = 0;              // seconds before and after each item
  bool reportEmpty = true;     // the report table holds no rows at all
  std::vector<TClipRow> rows;  // the rows the grid shows, in the grid's order
  std::function<void(int stationId, const QString& folder)> storeOutputFolder;  // OnGuardarRutaGuardar
  std::function<void(const QString& clip)> onClipMade;                          // optional
  std::function<bool()> stopRequested;  // optional: a stop from outside (a termination signal)
};

struct TClipBatchResult {
  QStringList errors;
  QStringList clips;     // the clips made, in order
  QString outputFolder;  // the chosen folder, once checked and locked (empty otherwise)
  int ticked = 0;        // the clips asked for, once the folder was taken
  bool cancelled = false;
};

TClipBatchResult GenerarArchivos(const TClipBatch& batch);
