#pragma once
// Shared set-up of the developer tool tests: Config.db in the private home as the default connection
// with three stations, debug mode off, no unlock code, a clean recorder; helpers to act on a modal
// dialog from inside its own event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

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

  // Runs act on the modal dialog of type T from the event loop that shows it, as soon as T is the
  // active modal dialog and act answers true (it answers false to be asked again on the next turn).
  // A dialog that never gets there is closed after a while, so that the test fails instead of hanging.
  template <class T>
  static void OnModal(std::function<bool(T*)> act) {
    auto* timer = new QTimer;
    auto turns = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, turns, act] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (dialog && act(dialog)) {
        timer->stop();
        timer->deleteLater();
      } else if (++*turns > 2000) {
        timer->stop();
        timer->deleteLater();
        ADD_FAILURE() << "the expected dialog did not come up";
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      }
    });
    timer->start(5);
  }

  // Lets windows closed with WA_DeleteOnClose go.
  static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
