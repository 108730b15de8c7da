#pragma once
// Shared set-up of the base form tests: a registered developer console that records for which forms it
// was opened and answers a chosen result; debug mode off, no unlock code and a clean recorder around
// every test; helpers to show a form as the active window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "RecordingInteraction.h"
#include "forms/DeveloperAccess.h"
#include "forms/gui/DeveloperConsole.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"
#include "support/UserInteraction.h"

class TFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The INI the program and clarigos-cli share.
    SetIniBaseName(QStringLiteral("clarigos"));
    Recorder().Clear();
    SetDebugMode(false);
    StoreUnlockCode(QString());
    RegisterDeveloperConsole([this](QWidget* form) {
      opened.push_back(form);
      return consoleResult;
    });
  }

  void TearDown() override {
    RegisterDeveloperConsole({});
    SetDebugMode(false);
    StoreUnlockCode(QString());
  }

  // Sets the developer unlock code (empty: none) as clarigos-cli unlock-code does.
  static void StoreUnlockCode(const QString& code) {
    QString error;
    ASSERT_TRUE(SetDeveloperUnlockCode(code, error)) << error.toStdString();
  }

  // Shows the form as the active window, so that it has the keyboard focus.
  static void ShowActive(QWidget& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  std::vector<QWidget*> opened;
  int consoleResult = kModalCancel;
};
