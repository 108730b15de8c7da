// clarigos: the desktop program. The main window hosts the report; closing it ends the program.
#include <QScreen>
#include <cstdio>
#include <cstring>

#include "audio/sound/SystemSoundDevices.h"
#include "db/VersionGuard.h"
#include "devtools/gui/FrmDebug.h"
#include "forms/gui/DeveloperConsole.h"
#include "shell/gui/FrmClarigosMain.h"
#include "support/ApplicationErrors.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"
#include "support/gui/ClarigosApplication.h"
#include "support/gui/QtInteraction.h"

int main(int argc, char** argv) {
  // Answered before the application object exists: no window, and no display needed.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("clarigos %s\n", GetProgramVersion().toUtf8().constData());
      return 0;
    }
  }
  TClarigosApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Reportes Aurevia"));
  InitDebugLog();
  app.LoadSpanishQtTranslations();
  InstallQtInteraction();
  InstallSystemSoundDevices();
  InstallActivityRecorder();
  int code = 0;
  {
    std::unique_ptr<TFrmClarigosMain> window;
    if (RunReportingErrors(QStringLiteral("clarigos.main"),
                           [&] { window = std::make_unique<TFrmClarigosMain>(); })) {
      window->move(window->screen()->availableGeometry().center() - window->rect().center());
      window->show();
      WriteLog(QStringLiteral("clarigos.main -> ventana principal abierta"), -1, true, true);
      // Every way into the developer console (the dialogs' keys and corners, the report's corner) ends
      // here, past the unlock-code gate; the main window holds the default connection and its datasets.
      RegisterDeveloperConsole(
          [mainWindow = window.get()](QWidget* form) { return ShowDebugConsole(form, mainWindow); });
      code = app.exec();
      RegisterDeveloperConsole({});
    } else {
      code = 1;
    }
  }
  FinalizeDebugLog();
  return code;
}
