#pragma once
// "Generar archivos": cuts a proof clip for every ticked report row into an output folder the user
// confirms, under a cancellable progress window. The folder must be usable and outside the recordings;
// the batch holds a lock on it for its whole run, so two batches never write into one folder, and first
// cleans what killed runs left there. Several clips are cut at once (each cut on its own thread with its
// own splitter); each clip is verified after its cut unless that is turned off, and the clips come out,
// are reported and are listed in the row order whatever order they finish in. The run's manifest (and
// the certificate of broadcast) are written at the end when asked. It ends with one message: how many
// clips were made and how many failed the verification, then the folder or the per-clip errors. Rows
// without a start, or whose time the log could not read, are never cut; they are counted apart and
// block nothing else. The report window and `clarigos-cli generate` both run it; everything it needs is
// taken once, before the loop, so nothing the user does meanwhile can change the batch. A manifest or a
// certificate is never written over another unless the batch says so.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "log/ReportFilter.h"
#include "proof/ClipMatch.h"
#include "proof/Manifest.h"
#include "proof/VerificationSettings.h"
#include "support/DateTime.h"

struct TClipRow {
  TDateTime fecha;       // "Fecha": the start on air
  double durAire = 0.0;  // "DurAire": time on air, a fraction of a day
  bool seleccionado = false;
  bool hasStart = true;          // false when "Fecha" is empty: there is nothing to cut
  bool startUnreadable = false;  // the log's time could not be read (the row shows midnight): never cut
  QString clave;                 // "Clave": the item's key
  QString titulo;                // "Titulo"
  QString descripcion;           // "Descripcion": the advertiser or performer
  int tipoAudio = 0;             // "TipoAudio"
  QString archivo;               // "Archivo": the audio file the booth played, in the booth's terms
};

struct TClipBatch {
  int stationId = 0;
  QString stationName;         // "Nombre" of the station
  QString recordingsRoot;      // the station's recordings root (OnRutaOyentor)
  QString outputFolder;        // the station's output folder (OnRutaGuardar), offered first
  int margin = 0;              // seconds before and after each item
  bool reportEmpty = true;     // the report table holds no rows at all
  std::vector<TClipRow> rows;  // the rows the grid shows, in the grid's order
  TReportFilter filtro;        // what the rows were loaded for (the manifest records it)
  int jobs = 1;                // clips cut at once
  TVerificationSettings verification;
  TMatchPlan match;       // where the spots' audio lies; without any, clips are not matched
  bool manifest = false;  // write the run's record (only when a clip was made)
  // The manifest's file, relative to the output folder or absolute; empty: a new name of the batch's own
  // in the output folder (NewManifestPath).
  QString manifestFile;
  QString certificate;          // the certificate's PDF (absolute), written after the manifest; empty: none
  bool replaceRecords = false;  // an existing manifestFile or certificate may be replaced (asked for)
  std::function<void(int stationId, const QString& folder)> storeOutputFolder;  // OnGuardarRutaGuardar
  std::function<void(const QString& clip)> onClipMade;                          // optional
  // Optional: a stop from outside (a termination signal). Asked on the cutting threads too.
  std::function<bool()> stopRequested;
};

struct TClipBatchResult {
  QStringList errors;
  QStringList clips;           // the clips made (verified or not), in order
  QString outputFolder;        // the chosen folder, once checked and locked (empty otherwise)
  int ticked = 0;              // the clips asked for, once the folder was taken
  int failedVerification = 0;  // clips made that did not pass the verification
  int failedMatch = 0;         // clips made whose spot's audio is not in them whole
  int unreadableStarts = 0;    // ticked rows whose time the log could not read, not cut
  bool cancelled = false;
  TManifest manifest;         // the run's record: its clips are the clips made
  std::vector<int> clipRows;  // per clip made, the index of its row in the batch's rows
  QString manifestPath;       // once written
  QString manifestSha256;     // of what was written
  QString certificatePath;    // once written
};

TClipBatchResult GenerarArchivos(const TClipBatch& batch);
