#pragma once
// "Mostrar"'s load on its thread: a DALET day written for the test, a booth that never answers, and the
// station readers, which note the thread they run on.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QThread>

#include "DaletFile.h"
#include "RecordingInteraction.h"
#include "SilentBooth.h"
#include "TestEnv.h"
#include "log/ReportLoad.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"
#include "support/Progress.h"

inline constexpr int kDalet = 1;
inline constexpr int kBooth = 2;

// Waiting on the main thread lets its events run; a minute means a hang, not a slow run.
inline constexpr int kHangMs = 60000;

class ReportLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder().Clear();
    folder_ = TestEnv::NewTempFolder(QStringLiteral("carga"));
    callbacks_.OnCabinaIP = [this](int id) {
      readerThreads_ << QThread::currentThread();
      return id == kDalet ? u'"' + folder_ + QStringLiteral("/\"yyyymmdd\".txt\"") : booth_.Host();
    };
    callbacks_.OnExtra = [this](int id) {
      readerThreads_ << QThread::currentThread();
      return id == kDalet ? QStringLiteral("DALET") : QString();
    };
    callbacks_.OnRutaOyentor = [](int) { return QStringLiteral("/grabaciones/"); };
    // A booth user of the environment: no keyring is asked.
    qputenv("CLARIGOS_DB_USER", "cabina");
    qputenv("CLARIGOS_DB_PASSWORD", "sin-respuesta");
  }

  void TearDown() override {
    InstallProgressViewFactory({});
    TIniFile(GetIniFileName())
        .WriteString(QStringLiteral("MYSQL"), QStringLiteral("TimeoutConexion"), QString());
  }

  void WriteDay(const QDate& day, int rows) {
    QFile file(folder_ + u'/' + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < rows; ++i)
      file.write((DaletLine({"XEABC", QTime(6, 0).addSecs(i * 40).toString("hh:mm:ss"), "30",
                             QStringLiteral("K%1").arg(i), "Título", "Descripción", "CARTUCHERA", "C1"}) +
                  "\r\n")
                     .toUtf8());
  }

  static TReportFilter Day(const QDate& from, const QDate& to) {
    TReportFilter filtro;
    filtro.desde = TDateTime::FromQDateTime(from.startOfDay());
    filtro.hasta = TDateTime::FromQDateTime(to.startOfDay());
    return filtro;
  }

  QString folder_;
  TSilentBooth booth_;
  TClarigosCallbacks callbacks_;
  QList<QThread*> readerThreads_;
};
