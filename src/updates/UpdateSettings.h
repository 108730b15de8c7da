#pragma once
// The update server's base address: INI section "ACTUALIZACIONES", key "UpdateServerURL", empty by
// default. With no address set the program never asks for updates.
#include <QString>

QString UpdateServerURL();
// Overrides the INI value for this process (clarigos-cli --server); an empty text drops the override.
void SetUpdateServerURL(const QString& url);

// Seconds one request or download may take as a whole (INI section "ACTUALIZACIONES", key
// "TiempoLimiteSegundos", default 600): a server that trickles cannot keep the program from closing.
// A value that is not a positive whole number reads as the default.
int UpdateTimeLimitSeconds();
