#include "forms/gui/DeveloperConsole.h"

#include "forms/DeveloperAccess.h"
#include "support/UserInteraction.h"

namespace {
TDeveloperConsoleOpener& Opener() {
  static TDeveloperConsoleOpener opener;
  return opener;
}
}  // namespace

void RegisterDeveloperConsole(TDeveloperConsoleOpener opener) { Opener() = std::move(opener); }

bool DeveloperConsoleRegistered() { return bool(Opener()); }

int OpenDeveloperConsole(QWidget* form) {
  if (!Opener() || !DeveloperAccessGranted()) return kModalNone;
  // A copy: the console may register another opener while it is open.
  const TDeveloperConsoleOpener opener = Opener();
  return opener(form);
}
