// Test entry point: a QApplication (offscreen in CI), the scripted user interaction and a private home.
#include <gtest/gtest.h>

#include <QApplication>

#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "support/UserInteraction.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  InstallUserInteraction(std::make_unique<TRecordingInteraction>());
  TestEnv::UsePrivateHome();
  return RUN_ALL_TESTS();
}
