#pragma once
// The user's desktop folder and a launcher for a program on it (a .desktop file here).
#include <QString>

QString GetDesktopFolder();  // with a trailing separator

// Writes "<desktop>/<file name>.desktop" starting fileName in its own folder. An existing launcher is
// never overwritten: the result is then false, as when the file cannot be written.
bool CreateDesktopShortcut(const QString& fileName);
