#pragma once
// The machine's sound outputs as the engine plays through them: devices 1..N are the outputs listed
// here. The core library has none of its own, so without an installation every device but the no-sound
// one is refused and the default device is the no-sound one (the CLI, the core tests). The window
// program installs the system's outputs (audio/sound/SystemSoundDevices.h) before it plays anything.
#include <memory>

class TAudioChannel;
class TChannelOutput;

class TSoundDevices {
 public:
  virtual ~TSoundDevices() = default;
  // Lists the outputs and answers how many there are; the engine asks until some are found.
  virtual int Refresh() = 0;
  // The system's default output among the listed ones (0-based); -1 when it is none of them.
  virtual int DefaultIndex() const = 0;
  // On the engine thread: an output that plays channel through the listed output index.
  virtual TChannelOutput* CreateOutput(std::shared_ptr<TAudioChannel> channel, int index) = 0;
};

namespace Audio {
// Installs the outputs for every later Init; an empty pointer takes them away.
void InstallSoundDevices(std::unique_ptr<TSoundDevices> devices);
}  // namespace Audio
