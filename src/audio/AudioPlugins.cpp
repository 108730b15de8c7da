/*
 * Offers each plug-in file in the chosen folder to the engine, once per process; later calls
 * return the count cached by the first call.
 */
#include "audio/AudioPlugins.h"

#include <QCoreApplication>
#include <QDir>
#include <mutex>

#include "audio/engine/AudioEngine.h"
#include "support/DebugLog.h"

namespace {
QString PluginFolder() {
  if (IsDebugMode()) return qEnvironmentVariable("CLARIGOS_AUDIO_PLUGIN_FOLDER");
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

int LoadPlugins() {
  const QString folder = PluginFolder();
  if (folder.isEmpty()) return 0;
  const QStringList names = QDir(folder).entryList({QStringLiteral("bass*.dll")},
                                                   QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  // The result of each load is not checked, so the count is of files offered, not of files loaded.
  for (const QString& name : names) Audio::PluginLoad(name, 0);
  return static_cast<int>(names.size());
}
}  // namespace

int CargarPluginsBASS() {
  static std::once_flag once;
  static int offered = 0;
  std::call_once(once, [] { offered = LoadPlugins(); });
  return offered;
}
