#pragma once
// The file a run is writing, and the signals that end a run early. SIGINT, SIGTERM and SIGHUP remove
// that scratch file before the process ends by the same signal, so an interrupted run leaves nothing
// half-written behind (destinations are only ever replaced by finished files).
#include <string>

// Installs the handlers; called once at start.
void InstallInterruptionHandlers();

// Names the scratch file a signal must remove; an empty path means none.
void SetScratchFile(const std::string& path);
