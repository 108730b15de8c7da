#pragma once
// Command-line switch search: a parameter matches Name, or "Name=value", bare or after "-", "/" or "\",
// ignoring letter case. The first matching parameter wins.
#include <QString>
#include <QStringList>

// The parameters searched (without the program name). Defaults to the application's arguments.
void SetCmdParameters(const QStringList& parameters);
QStringList CmdParameters();

bool FindCmdSwitch(const QString& name, QString& value);
bool HasCmdSwitch(const QString& name);
