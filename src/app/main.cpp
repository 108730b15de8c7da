// clarigos: the desktop program. The main window hosts the report; closing it ends the program.
#include <QApplication>
#include <QScreen>

#include "db/VersionGuard.h"
#include "shell/FrmClarigosMain.h"
#include "support/DebugLog.h"
#include "support/QtInteraction.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Reportes Aurevia"));
  InitDebugLog();
  InstallQtInteraction();
  InstallActivityRecorder();
  int code = 0;
  {
    TFrmClarigosMain window;
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    code = app.exec();
  }
  FinalizeDebugLog();
  return code;
}
