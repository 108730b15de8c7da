#pragma once
// The audio engine: devices, file streams decoded to 16-bit PCM, playback, positions in bytes of the
// decoded stream, levels, volume slides and syncs. Device 0 is the no-sound device: it plays in real
// time without output, so positions, syncs and levels work on machines without sound. Devices 1..N are
// the outputs a program installed (SoundDevices.h). Device -1 is the default output, or the no-sound
// device when there is none (none installed, none on the machine, or CLARIGOS_NO_SOUND set).
// Every call sets the calling thread's error code (ErrorGetCode); failures never throw.
#include <QString>

#include "audio/engine/AudioTypes.h"

namespace Audio {
// Devices. The current device belongs to the calling thread; a thread that never chose one uses the
// device set up last.
bool Init(int device, int frequency, uint32_t flags);
int GetDevice();  // -1 when nothing has been set up
bool SetDevice(int device);
int DeviceCount();  // real outputs; devices 1..DeviceCount() play through them
// Stops every channel and releases every device; at process end.
bool Free();

// Plug-ins: the engine decodes every format FFmpeg knows, so it takes no plug-ins; loading one fails
// harmlessly (kErrorFileForm) and PluginFree succeeds.
THandle PluginLoad(const QString& fileName, uint32_t flags);
bool PluginFree(THandle plugin);

TError ErrorGetCode();
// The decoding library's own text for the calling thread's last failed stream creation.
QString ErrorGetText();

// Streams.
THandle StreamCreateFile(const QString& path, uint32_t flags);
bool StreamFree(THandle channel);

// Channels. Lengths and positions are bytes of the decoded stream; -1 on failure.
bool ChannelUpdate(THandle channel, int length);
int64_t ChannelGetLength(THandle channel);
int64_t ChannelGetPosition(THandle channel);
bool ChannelSetPosition(THandle channel, int64_t position);   // refused: position unchanged
double ChannelBytes2Seconds(THandle channel, int64_t bytes);  // negative on failure
int64_t ChannelSeconds2Bytes(THandle channel, double seconds);
int ChannelGetData(THandle channel, void* buffer, int length);  // decoding channels; -1 at end/failure
int ChannelGetFrequency(THandle channel);                       // sample rate; 0 on failure
int ChannelGetChannels(THandle channel);                        // 1 or 2; 0 on failure

bool ChannelPlay(THandle channel, bool restart);
bool ChannelPause(THandle channel);
bool ChannelStop(THandle channel);
TActive ChannelIsActive(THandle channel);
// Sets the bits of mask to flags (only kSampleLoop can change); returns the new flags, or -1.
int64_t ChannelFlags(THandle channel, uint32_t flags, uint32_t mask);
int ChannelGetDevice(THandle channel);  // -1 on failure

bool ChannelSetAttribute(THandle channel, int attribute, float value);
bool ChannelGetAttribute(THandle channel, int attribute, float& value);
bool ChannelSlideAttribute(THandle channel, int attribute, float value, int timeMs);
bool ChannelIsSliding(THandle channel, int attribute);

// Peak levels of the most recent output: low 16 bits left, high 16 bits right, each 0..32768.
// 0xFFFFFFFF on failure; 0 (with kErrorNoPlay) when the channel is not playing.
uint32_t ChannelGetLevel(THandle channel);

THandle ChannelSetSync(THandle channel, int type, int64_t param, TSyncProc proc);
bool ChannelRemoveSync(THandle channel, THandle sync);
}  // namespace Audio
