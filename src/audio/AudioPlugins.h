#pragma once
// Loads the audio plug-ins once per process: every file matching "bass*.dll" in the executable's folder
// (in debug mode, in the folder named by CLARIGOS_AUDIO_PLUGIN_FOLDER instead) is offered to the engine
// by its name alone; failures are ignored. Returns how many files were offered.
int CargarPluginsBASS();
