#pragma once
// Shared set-up of the update tests: a fresh program folder, the test authority trusted, the test
// server as the update server, and catalogue records built like the server's.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <vector>

#include "UpdateServer.h"

// One server per test process, started on first use.
TUpdateServer& SharedUpdateServer();
// Points the program's folder, and the folder of its executables, at a fresh folder (returned), trusts
// the test authority, sets the shared server as the update server, turns debug mode off and clears the
// recorder.
QString UseFreshProgramFolder();
// Drops the executables' folder and server overrides and debug mode again.
void EndUpdatesTest();

class UpdatesTest : public ::testing::Test {
 protected:
  void SetUp() override { home_ = UseFreshProgramFolder(); }
  void TearDown() override { EndUpdatesTest(); }
  static TUpdateServer& Server() { return SharedUpdateServer(); }

  QString home_;  // the program's folder ("%EXE_DIR%")
};

// The weekday flag member for today ("actlun" ... "actdom").
const char* TodaysFlag();
// A catalogue record: every weekday flag 1, except today's, which is 1 only when allowedToday.
nlohmann::json Registro(const QString& archivo, const QString& versionArchivo, const QString& ubicacion,
                        const QString& destino = QStringLiteral("%EXE_DIR%/"), bool allowedToday = true);
QByteArray Catalogo(const std::vector<nlohmann::json>& records);

QByteArray ReadFile(const QString& path);
void WriteFile(const QString& path, const QByteArray& content);
QString TodaysLog();
