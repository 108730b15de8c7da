#pragma once
// The system's sound outputs for the audio engine, played through QAudioSink (Qt Multimedia). Only the
// window program and its tests link this; the CLI and the core play on the no-sound device.
#include "audio/engine/SoundDevices.h"

// Installs the system's outputs in the engine (Audio::InstallSoundDevices).
void InstallSystemSoundDevices();
