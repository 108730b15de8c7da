#pragma once
// How windows reach the developer console. The console registers its opener at start-up; until then
// opening does nothing. Every way in (the base forms' key and hidden access, the report window's hidden
// access) calls OpenDeveloperConsole, which passes the gate of DeveloperAccess.h first.
#include <functional>

class QWidget;

// Shows the console modally for form (the window it inspects) and answers its modal result.
using TDeveloperConsoleOpener = std::function<int(QWidget* form)>;
// The console's answer that asks the caller to reset the form's stored grid layouts.
inline constexpr int kConsoleResetLayouts = 10;

// Registers the console's opener; an empty opener removes it.
void RegisterDeveloperConsole(TDeveloperConsoleOpener opener);
bool DeveloperConsoleRegistered();
// kModalNone, without asking anything, when no console is registered; kModalNone when the gate refuses;
// otherwise the console's result.
int OpenDeveloperConsole(QWidget* form);
