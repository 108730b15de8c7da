/*
 * Wraps every event delivery in a catch-all, so that an exception leaving a handler goes to
 * ReportException with a context that names the receiving object. Qt calls notify for each event.
 * LoadSpanishQtTranslations installs Qt's own Spanish texts for the Mexico locale when they are
 * found, and logs the folder it searched when they are not.
 */
#include "support/gui/ClarigosApplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "support/ApplicationErrors.h"
#include "support/DebugLog.h"

TClarigosApplication::TClarigosApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TClarigosApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const QString name = receiver ? receiver->objectName() : QString();
    ReportException(name.isEmpty() ? QStringLiteral("Aplicacion.notify")
                                   : QStringLiteral("Aplicacion.notify (%1)").arg(name),
                    std::current_exception());
    // The event counts as handled, and delivery ends here instead of the exception going further.
    return true;
  }
}

bool TClarigosApplication::LoadSpanishQtTranslations() {
  // Parented to the application, so an installed translator lives as long as the application does.
  auto* translator = new QTranslator(this);
  const QLocale spanish(QLocale::Spanish, QLocale::Mexico);
  if (!translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    WriteLog(QStringLiteral("Aplicacion -> no se encontraron las traducciones de Qt al español en ") +
             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // A translator that loaded nothing is deleted rather than installed.
    delete translator;
    return false;
  }
  installTranslator(translator);
  return true;
}
