#pragma once
// Shared set-up of the developer tool tests: Config.db in the private home as the default connection
// with three stations, debug mode off, no unlock code, a clean recorder; drivers of the modal dialogs
// (the console, and one it opens).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <functional>
#include <memory>

#include "ModalDriver.h"
#include "RecordingInteraction.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "forms/DeveloperAccess.h"
#include "forms/gui/DeveloperConsole.h"
#include "shell/ConfigStore.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"

class TDevtoolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetIniBaseName(QStringLiteral("clarigos"));
    Recorder().Clear();
    SetDebugMode(false);
    StoreUnlockCode(QString());
    config_ = AbrirConfigDB();
    EjecutaSQL(config_.get(), QStringLiteral("DELETE FROM Estaciones"));
    for (const char* name : {"XEABC", "XEZZZ", "XHRED"})
      EjecutaSQL(config_.get(),
                 QStringLiteral("INSERT INTO Estaciones (Nombre, Extra) VALUES ('%1', 'DALET')")
                     .arg(QLatin1String(name)));
    SetDefaultConnection(config_.get());
  }

  void TearDown() override {
    RegisterDeveloperConsole({});
    SetDefaultConnection(nullptr);
    SetDebugMode(false);
    StoreUnlockCode(QString());
  }

  std::unique_ptr<TDBConnection> config_;
  TModalDriver modal_;
  TModalDriver nested_;

 public:
  static void StoreUnlockCode(const QString& code) {
    QString error;
    ASSERT_TRUE(SetDeveloperUnlockCode(code, error)) << error.toStdString();
  }

  static void ShowActive(QWidget& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  // Lets windows closed with WA_DeleteOnClose go.
  static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
