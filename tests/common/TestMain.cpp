// Entry point of the core tests: a GUI application on the offscreen platform (the certificate's PDF needs
// its fonts; nothing of the window system is loaded), the scripted user interaction and a private home.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "support/UserInteraction.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  InstallUserInteraction(std::make_unique<TRecordingInteraction>());
  TestEnv::UsePrivateHome();
  return RUN_ALL_TESTS();
}
