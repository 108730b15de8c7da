/*
 * Implements the developer console dialog over one form. Its buttons open the query browser on the
 * form's connections or a modeless dataset viewer, or end the dialog with a result code for the
 * caller to act on. On its first show outside debug mode it raises a warning prompt, and refusing
 * that prompt ends the dialog as a cancel. Viewers opened from the console are moved to the form's
 * window when the console is destroyed, so they outlive it.
 */
#include "devtools/gui/FrmDebug.h"

#include <QApplication>
#include <QTimer>

#include "devtools/gui/FormDatasets.h"
#include "devtools/gui/FrmQryBrowser.h"
#include "devtools/gui/FrmViewDataset.h"
#include "forms/gui/DeveloperConsole.h"
#include "support/DebugLog.h"
#include "support/UserInteraction.h"
#include "ui_FrmDebug.h"

namespace {
const QString kWarning = QStringLiteral(
    "P E L I G R O - - - - P E L I G R O - - - - P E L I G R O\r\n\r\n"
    "Estra es una herramienta que debe de ser utilizada única y exclusivamente por los desarrolladores de "
    "Soluciones Movak y puede inutilizar totalmente el sistema.\r\n\r\n"
    "Si usted no pertenece a Soluciones presione inmediatamente el botón\r\n\r\n"
    "CANCELAR\r\n\r\n"
    "para regresar al sistema de manera segura.\r\n\r\n"
    "Gracias.");
}  // namespace

TFrmDebug::TFrmDebug(QWidget* form, QObject* dataModule, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui_FrmDebug>()), form_(form), dataModule_(dataModule) {
  ui_->setupUi(this);
  // The dialog keeps the size its designer layout gives it and cannot be resized.
  setFixedSize(size());
  // The caption names the switch the button will make, read from the mode when the console is
  // built.
  ui_->btnModoDebug->setText(IsDebugMode() ? QStringLiteral("Desactivar modo debug")
                                           : QStringLiteral("Activar modo debug"));
  connect(ui_->btnQueryBrowser, &QPushButton::clicked, this, &TFrmDebug::btnQueryBrowserClick);
  connect(ui_->btnVerDataset, &QPushButton::clicked, this, &TFrmDebug::btnVerDatasetClick);
  connect(ui_->btnResetearGrids, &QPushButton::clicked, this, &TFrmDebug::btnResetearGridsClick);
  connect(ui_->btnModoDebug, &QPushButton::clicked, this, &TFrmDebug::btnModoDebugClick);
  connect(ui_->btnCerrar, &QPushButton::clicked, this, &TFrmDebug::reject);
}

TFrmDebug::~TFrmDebug() {
  // Only direct children are moved. setParent hides a widget, so each viewer is shown again. Once
  // the form is gone, form_ is null and the viewer becomes a top-level window.
  for (auto* viewer : findChildren<TFrmViewDataset*>(Qt::FindDirectChildrenOnly)) {
    viewer->setParent(form_ ? form_->window() : nullptr, viewer->windowFlags());
    viewer->show();
  }
}

void TFrmDebug::showEvent(QShowEvent* event) {
  // The prompt is queued with a zero timer rather than shown here, so it appears after the console
  // is on screen.
  QDialog::showEvent(event);
  // The warning comes over the console once it is up, so that Cancel can close it.
  if (!warned_ && !IsDebugMode()) QTimer::singleShot(0, this, &TFrmDebug::Warn);
  // Set on every show, so the prompt is offered at most once per console. If the first show
  // happened in debug mode, it is never offered.
  warned_ = true;
}

void TFrmDebug::Warn() {
  // When Choose answers false, the console closes through reject with kModalCancel.
  if (!Interaction().Choose(TMessageKind::Error, kWarning, QStringLiteral("Error"), QStringLiteral("Aceptar"),
                            QStringLiteral("Cancelar")))
    reject();
}

void TFrmDebug::btnQueryBrowserClick() {
  TFrmQryBrowser browser(this);
  // The browser's constructor already lists its default connection; AddConnection skips it if the
  // form uses it too.
  for (TDBConnection* connection : FormConnections(form_)) browser.AddConnection(connection);
  browser.exec();
}

// The viewer is parented to the console, which is what lets the destructor find it and hand it to
// the form.
void TFrmDebug::btnVerDatasetClick() { TFrmViewDataset::ShowModeless(form_, dataModule_, this); }

// done ends exec with this code, and ShowDebugConsole passes it on to the caller.
void TFrmDebug::btnResetearGridsClick() { done(kConsoleResetLayouts); }

void TFrmDebug::btnModoDebugClick() {
  // The mode is toggled first; the console then closes with kModalOk.
  SetDebugMode(!IsDebugMode());
  done(kModalOk);
}

void TFrmDebug::reject() { done(kModalCancel); }

int ShowDebugConsole(QWidget* form, QObject* dataModule) {
  // Parented to the form's top-level window, or to the active window when there is no form. The
  // console is a stack object, so everything that depends on its lifetime ends when exec returns.
  TFrmDebug console(form, dataModule, form ? form->window() : QApplication::activeWindow());
  return console.exec();
}
