// Entry point of the window tests: the program's application object with its error guard and its sound
// outputs (offscreen in CI), the scripted user interaction and a private home.
#include <gtest/gtest.h>

#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "audio/sound/SystemSoundDevices.h"
#include "support/UserInteraction.h"
#include "support/gui/ClarigosApplication.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TClarigosApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  InstallUserInteraction(std::make_unique<TRecordingInteraction>());
  InstallSystemSoundDevices();
  TestEnv::UsePrivateHome();
  return RUN_ALL_TESTS();
}
