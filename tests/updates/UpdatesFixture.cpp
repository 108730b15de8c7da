/*
 * Sets up the environment for update tests and builds their inputs. It starts one shared HTTPS
 * server lazily and stops it when the Qt application object is destroyed. It points the program,
 * its executables, the user folders and the trusted authority at throwaway locations. It also
 * builds catalogue records and catalogues as JSON and provides small file helpers.
 */
#include "UpdatesFixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"
#include "updates/UpdateSettings.h"

namespace {
// The Monday-to-Sunday order matches QDate::dayOfWeek values 1 to 7.
const char* const kFlags[] = {"actlun", "actmar", "actmie", "actjue", "actvie", "actsab", "actdom"};

// The server is released by StopSharedServer, which qAddPostRoutine runs during QCoreApplication
// destruction.
TUpdateServer* sharedServer = nullptr;
void StopSharedServer() {
  delete sharedServer;
  sharedServer = nullptr;
}
}  // namespace

TUpdateServer& SharedUpdateServer() {
  if (!sharedServer) {
    sharedServer = new TUpdateServer();
    qAddPostRoutine(StopSharedServer);  // while the application object still exists
  }
  return *sharedServer;
}

QString UseFreshProgramFolder() {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("programa"));
  SetHomeFolder(home);
  SetExecutableFolder(home);  // a program kept in one folder of its own, as a portable install is
  // Desktop launchers land in a throwaway user folder.
  const QString user = TestEnv::NewTempFolder(QStringLiteral("usuario"));
  qputenv("HOME", QFile::encodeName(user));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(user + QStringLiteral("/.config")));
  // The program under test trusts the throwaway authority through this variable.
  qputenv("CLARIGOS_CA_FILE", QFile::encodeName(TestAuthority().caFile));
  SetUpdateServerURL(SharedUpdateServer().BaseURL());
  SetDebugMode(false);
  Recorder().Clear();
  return home;
}

void EndUpdatesTest() {
  SetExecutableFolder(QString());
  SetUpdateServerURL(QString());
  SetDebugMode(false);
}

// For example, a Wednesday (dayOfWeek 3) gives kFlags[2], "actmie".
const char* TodaysFlag() { return kFlags[QDate::currentDate().dayOfWeek() - 1]; }

nlohmann::json Registro(const QString& archivo, const QString& versionArchivo, const QString& ubicacion,
                        const QString& destino, bool allowedToday) {
  nlohmann::json record = {{"programa", "CLARIGOS"},
                           {"version", 1},
                           {"archivo", archivo.toStdString()},
                           {"versionarchivo", versionArchivo.toStdString()},
                           {"notas", ""},
                           {"ubicacion", ubicacion.toStdString()},
                           {"destino", destino.toStdString()},
                           {"extra", ""},
                           {"fechaactualizacion", "2024-03-05 10:00:00"}};
  // All seven flags are set first, so allowedToday = false bars only today.
  for (const char* flag : kFlags) record[flag] = 1;
  record[TodaysFlag()] = allowedToday ? 1 : 0;
  return record;
}

QByteArray Catalogo(const std::vector<nlohmann::json>& records) {
  // The output has the form {"records":[...]}, dumped compactly.
  return QByteArray::fromStdString(nlohmann::json{{"records", records}}.dump());
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // A missing file yields the marker text, so a comparison fails showing it rather than an empty
  // value.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no existe>");
}

void WriteFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // ASSERT_TRUE here returns only from WriteFile, not from the calling test.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(content);
}

QString TodaysLog() { return TestEnv::TodaysLogText(); }
