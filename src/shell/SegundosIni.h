#pragma once
// The margin of the proof clips kept in the INI: section "CONFIG", key "Segundos" (40 when missing).
// The main window reads it at start and saves it on close; clarigos-cli generate reads it.
int LeerSegundos();
// Writes the margin only when it differs from readAtStart (what LeerSegundos gave when the window
// opened): a line the person wrote in a way of their own ("10 ; margen", "\"10\"") stays as written
// unless the margin was changed in the window.
void GuardarSegundos(int seconds, int readAtStart);
