#pragma once
// The check of a proof clip after its cut: it is decoded completely (as the program's own player decodes
// it) and must decode without errors, play as long as the window the splitter was asked for (within one
// audio frame), and carry sound where the item aired: the item's stretch has an RMS level above the
// silence threshold and no stretch of 2 s or more below -70 dBFS (a logger dropout). Safe on any thread.
#include <QString>
#include <optional>

enum class TVeredicto { Ok, Silencio, Corto, Ilegible };

// "ok", "silencio", "corto", "ilegible": the names the manifest and the messages use.
QString NombreVeredicto(TVeredicto veredicto);
std::optional<TVeredicto> VeredictoDeNombre(const QString& nombre);

inline constexpr double kDefaultSilenceThresholdDb = -50.0;
inline constexpr double kDropoutThresholdDb = -70.0;
inline constexpr long long kDropoutMinimumMs = 2000;

struct TClipExpectation {
  long long lengthMs = 0;       // the window the splitter was asked to cut
  long long airedFromMs = 0;    // where the aired item starts, from the clip's start
  long long airedLengthMs = 0;  // how long the item aired
  double silenceThresholdDb = kDefaultSilenceThresholdDb;
};

struct TVerificacion {
  TVeredicto veredicto = TVeredicto::Ok;
  QString detalle;  // what was measured, in words for the station engineer
  bool Passed() const { return veredicto == TVeredicto::Ok; }
};

TVerificacion VerificarClarigo(const QString& path, const TClipExpectation& expected);

// The error line of a clip that did not pass: "El clarigo "…" no pasó la verificación: …".
QString FalloDeVerificacion(const QString& clip, const TVerificacion& verificacion);
