#pragma once
// Per-user settings (the registry's current-user branch on Windows, a file under ~/.config here) and the
// relative keys under which windows keep their layouts.
#include <QString>
#include <memory>

class QSettings;

// "MOVAK/<PRODUCT>", with the major version appended when asked ("MOVAK/CLARIGOS1").
QString GetSettingsKey(bool withMajorVersion = false);
// "MOVAK/<PRODUCT>/CONFVISUAL/<form class>": where one form keeps its grid layouts.
QString GetFormSettingsKey(const QString& formClassName);
// The current user's settings store; keys above are relative to it.
std::unique_ptr<QSettings> OpenUserSettings();
