#pragma once
// The splitter's settings: INI section "MP4BOX" (EXEPATH, SPLITPARAMS, CATPARAMS), each overridable by a
// command-line switch (MP4BOXEXEPATH, MP4BOXSPLITPARAMS, MP4BOXCATPARAMS) and cached for the whole run
// after its first use. A value taken from a switch never touches the INI; a missing key gets its default
// written back (EXEPATH only when that file exists). Safe on any thread.
#include <QString>

QString Mp4BoxExePath();      // the cached path; in debug mode a missing file falls back to EXEPATHDEBUG
QString Mp4BoxSplitParams();  // the cut template
QString Mp4BoxCatParams();    // the join template
// Seconds a splitter run may take before it is stopped (a stalled share): key "TimeoutSegundos", read
// once; a missing or unusable value gives the default.
int Mp4BoxTimeoutSeconds();
inline constexpr int kDefaultMp4BoxTimeoutSeconds = 300;

// The default executable: clarigos-split beside the running executable.
QString DefaultMp4BoxExePath();
inline const QString kDefaultSplitParams =
    QStringLiteral("-splitx %TIEMPOS% \"%ARCHIVO_ORIGEN%\" -out \"%ARCHIVO_DESTINO%\" -tmp \"%RUTA_TEMP%\"");
inline const QString kDefaultCatParams =
    QStringLiteral("-cat \"%ARCHIVO_FIN%\" \"%ARCHIVO_INICIO%\" -out \"%ARCHIVO_DESTINO%\"");

// Forgets the cached values (tests, or after the INI or the switches changed).
void ResetMp4BoxSettingsCache();
