#pragma once
// The desktop program's application object: one guard around the delivery of every event, so that an
// error escaping a slot or an event handler is logged and shown (ApplicationErrors.h) and the window
// carries on instead of the process ending.
#include <QApplication>

class TClarigosApplication : public QApplication {
  Q_OBJECT
 public:
  TClarigosApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

  // Loads Qt's own Spanish texts (standard buttons, file and colour dialogs) when they are installed.
  bool LoadSpanishQtTranslations();
};
