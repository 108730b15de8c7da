#pragma once
// The margin of the proof clips kept in the INI: section "CONFIG", key "Segundos" (40 when missing).
// The main window reads it at start and saves it on close; clarigos-cli generate reads it.
int LeerSegundos();
void GuardarSegundos(int seconds);
