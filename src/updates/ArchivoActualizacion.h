#pragma once
// One file of the update catalogue, as the server describes it and as the installer finds it on disk,
// and the program versions whose files this program keeps current.
#include <QString>
#include <vector>

#include "support/DateTime.h"

struct TArchivoActualizacion {
  QString Programa;
  int Version = 0;
  QString Archivo;         // name looked for in Destino (for a 7z package, its main file)
  QString VersionArchivo;  // dotted; may be empty
  QString Notas;
  QString Ubicacion;  // download address; the local copy's path once downloaded
  QString Destino;    // may hold "%EXE_DIR%"; resolved by IsUpdateNeeded
  TDateTime FechaActualizacion{-1};
  QString Extra;  // "%CREAR_SHORTCUT%" asks for a desktop launcher
  QString VersionLocal;
  TDateTime FechaLocal{-1};
  QString Errores;  // one formatted message per line
  bool ActLun = false;
  bool ActMar = false;
  bool ActMie = false;
  bool ActJue = false;
  bool ActVie = false;
  bool ActSab = false;
  bool ActDom = false;
  QString Sha256;  // expected SHA-256 of the download (lower-case hex); empty when the catalogue gives none
};

using TArchivosActualizacion = std::vector<TArchivoActualizacion>;

// A program name (empty: this program) and major version (-1: this program's).
struct TProgramaVersion {
  QString Programa;
  int Version = -1;
};

// This program with its own major version, and the maker's shared files ("movak", version 0).
std::vector<TProgramaVersion> ProgramasActualizables();
