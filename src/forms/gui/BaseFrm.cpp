/*
 * Implements the base dialog that every form derives from. At construction it takes the default
 * connection, a white window and an 8-point Tahoma font, and it installs itself as an
 * application-wide event filter so it sees key events before the focused control does. The first
 * non-spontaneous show assigns the connection to the form's queries if SetConnection was never
 * called, and then FormShow restores the grid layouts. done runs FormClose, which saves them, at
 * most once per show. Enter on a grid with a registered double-click handler is swallowed on press
 * and calls the handler on release.
 */
#include "forms/gui/BaseFrm.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QTableView>

#include "db/DBError.h"
#include "db/DBUtils.h"
#include "db/MemTableModel.h"
#include "db/VersionGuard.h"
#include "forms/gui/Anchors.h"
#include "forms/gui/DeveloperConsole.h"
#include "forms/gui/GridLayouts.h"
#include "forms/gui/GridStyle.h"
#include "support/DebugLog.h"
#include "support/UserInteraction.h"

namespace {
// All three of Ctrl, Shift and Alt must be held. The code masks with this set and compares the
// result to the set, so an extra modifier such as Meta does not stop a developer key.
constexpr Qt::KeyboardModifiers kHeldKeys = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// Ctrl+Shift+Alt+D (developer console), and Ctrl+Shift+Alt+F in debug mode (focused control).
bool IsDeveloperKey(const QKeyEvent* key) {
  return (key->modifiers() & kHeldKeys) == kHeldKeys &&
         (key->key() == Qt::Key_D || (key->key() == Qt::Key_F && IsDebugMode()));
}

// Return and keypad Enter both count. The keypad flag is not in the mask, so keypad Enter passes.
// Any of Ctrl, Shift, Alt or Meta disqualifies the key, and auto-repeated events are ignored.
bool IsPlainEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         (key->modifiers() & (kHeldKeys | Qt::MetaModifier)) == Qt::NoModifier && !key->isAutoRepeat();
}

// Whether the dataset behind a view's model has a row being edited or inserted.
bool DataSetEditing(const QAbstractItemModel* model) {
  while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) model = proxy->sourceModel();
  // Proxies are unwrapped down to their source model first. Only a TMemTableModel that has a table
  // can report an edit state; any other model counts as not editing.
  const auto* table = qobject_cast<const TMemTableModel*>(model);
  if (!table || !table->Table()) return false;
  const TDataSetState state = table->Table()->State();
  return state == TDataSetState::dsEdit || state == TDataSetState::dsInsert;
}

// Falls back to the default connection and throws EDatabaseError carrying missingText when that is
// null too, so callers never receive a null connection.
TDBConnection* ConnectionOrDefault(TDBConnection* connection, const char* missingText) {
  if (!connection) connection = DefaultConnection();
  if (!connection) throw EDatabaseError(QString::fromUtf8(missingText), QStringLiteral("EAssertionFailed"));
  return connection;
}
}  // namespace

TFrmBase::TFrmBase(QWidget* owner) : QDialog(owner), connection_(DefaultConnection()) {
  // Without autoFillBackground, the white Window colour set below would not be painted behind the
  // dialog.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setPointSize(8);
  setFont(tahoma);
  // Key preview: the form sees the keys of its controls before they do.
  qApp->installEventFilter(this);
}

TFrmBase::~TFrmBase() {
  qApp->removeEventFilter(this);
  // The grids outlive this part of the form: they are deleted with the widget.
  for (const auto& entry : cellDblClick_) disconnect(entry.first, nullptr, this, nullptr);
}

void TFrmBase::SetConnection(TDBConnection* connection) {
  connection_ = connection;
  // The flag stops showEvent from assigning the connection a second time on the first show.
  connectionsAssigned_ = true;
  AssignConnections(connection_, this);
}

QString TFrmBase::GetGridStorageName(const QTableView* view) const { return GridStorageName(view, this); }

bool TFrmBase::CanSaveViewLayout(const QTableView*) const { return true; }

void TFrmBase::AddDebugEntries(QComboBox*) {}

void TFrmBase::LogActivity(const QString& action, const QString& user, TDBConnection* connection,
                           const QString& objectName, int objectId) {
  RegistraActividad(connection, action, user, objectName, objectId);
}

// Walks the tree depth-first over direct children. A table view is visited and not descended into;
// any other widget that is not a window is searched recursively.
template <class TVisit>
void TFrmBase::ForEachGridView(QWidget* control, TVisit visit) {
  for (QWidget* child : control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;  // a window inside the form keeps its own grids
    if (auto* view = qobject_cast<QTableView*>(child))
      visit(view);
    else
      ForEachGridView(child, visit);
  }
}

void TFrmBase::RestoreGridLayouts(QWidget* control) {
  if (!CanSaveLayouts()) return;
  const QString formClass = QString::fromLatin1(metaObject()->className());
  // Each grid's layout is keyed by the form's class name together with GetGridStorageName, and
  // only grids that CanSaveViewLayout accepts take part.
  ForEachGridView(control, [&](QTableView* view) {
    if (CanSaveViewLayout(view)) RestoreGridLayout(*view, formClass, GetGridStorageName(view));
  });
}

void TFrmBase::SaveGridLayouts(QWidget* control) {
  // After a reset in this session nothing is saved, so closing the form does not write the current
  // layouts back over the deleted ones.
  if (!CanSaveLayouts() || layoutsReset_) return;
  const QString formClass = QString::fromLatin1(metaObject()->className());
  ForEachGridView(control, [&](QTableView* view) {
    if (CanSaveViewLayout(view)) SaveGridLayout(*view, formClass, GetGridStorageName(view));
  });
}

// Recursion goes through the virtual call, so an override is used for nested containers too. Every
// level sets layoutsReset_.
void TFrmBase::ResetGridLayouts(QWidget* component) {
  for (QWidget* child : component->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    if (auto* view = qobject_cast<QTableView*>(child))
      ResetGridLayout(QString::fromLatin1(metaObject()->className()), GetGridStorageName(view));
    else
      ResetGridLayouts(child);
  }
  layoutsReset_ = true;
  // Only a reset of the whole form re-reads the store at once, so the grids show what the store
  // now holds for them.
  if (component == this) RestoreGridLayouts(this);
}

void TFrmBase::OpenDeveloperTools() {
  if (!CanOpenDeveloperTools()) return;
  // Only the console result kConsoleResetLayouts resets the layouts; any other result leaves them
  // as they are.
  if (OpenDeveloperConsole(this) == kConsoleResetLayouts) ResetGridLayouts(this);
}

void TFrmBase::ShowFocusedControl() {
  const QWidget* focus = QApplication::focusWidget();
  const QString what = focus
                           ? focus->objectName() + u'(' +
                                 QString::fromLatin1(focus->metaObject()->className()) + QStringLiteral(") ")
                           : QStringLiteral("ninguno");
  Interaction().ShowMessage(TMessageKind::Information, QStringLiteral("Focused control: ") + what);
}

void TFrmBase::SetCellDblClick(QTableView* view, TCellDblClick handler) {
  // The two connections are made once per view. Later calls only replace the handler in the map,
  // and the doubleClicked lambda looks the handler up when it runs. The destroyed connection drops
  // the entry, so a deleted view's pointer is never used for Enter.
  if (!cellDblClick_.count(view)) {
    connect(view, &QAbstractItemView::doubleClicked, this, [this, view](const QModelIndex& index) {
      const auto found = cellDblClick_.find(view);
      if (found != cellDblClick_.end() && found->second) found->second(view, index);
    });
    connect(view, &QObject::destroyed, this, [this, view] { cellDblClick_.erase(view); });
  }
  cellDblClick_[view] = std::move(handler);
}

void TFrmBase::ApplyGridStyleSheet(QTableView* view) const { ApplyGridStyle(view); }

std::unique_ptr<TMVKZQuery> TFrmBase::OpenQry(const TBoundStatement& statement, TDBConnection* connection) {
  return AbrirQry(ConnectionOrDefault(connection, "No se ha asignado la coneccion a la base de datos"),
                  statement);
}

qlonglong TFrmBase::ExecSQL(const TBoundStatement& statement, TDBConnection* connection) {
  return EjecutaSQL(ConnectionOrDefault(connection, "No se ha asignado la Conección"), statement);
}

void TFrmBase::FormShow() { RestoreGridLayouts(this); }

void TFrmBase::FormClose() { SaveGridLayouts(this); }

// Runs on key release; eventFilter has already swallowed the matching press. F reaches here only
// in debug mode, because IsDeveloperKey accepts it only then.
bool TFrmBase::FormKeyUp(QKeyEvent* key) {
  if (IsDeveloperKey(key)) {
    if (key->key() == Qt::Key_D)
      OpenDeveloperTools();
    else
      ShowFocusedControl();
    return true;
  }
  if (IsPlainEnter(key)) {
    if (QTableView* view = GridForEnter()) {
      // GridForEnter returns a view only when the map holds a non-empty handler for it, so
      // operator[] finds an existing entry rather than inserting one.
      cellDblClick_[view](view, view->currentIndex());
      return true;
    }
  }
  return false;
}

QTableView* TFrmBase::GridOwningEnter() const {
  // The data area itself has the focus: while a cell editor is open, the editor has it.
  auto* view = qobject_cast<QTableView*>(QApplication::focusWidget());
  // The filter sees the focus of every window in the application, so the view must belong to this
  // form.
  if (!view || view->window() != this) return nullptr;
  const auto found = cellDblClick_.find(view);
  return found != cellDblClick_.end() && found->second ? view : nullptr;
}

QTableView* TFrmBase::GridForEnter() const {
  QTableView* view = GridOwningEnter();
  // While the dataset is editing or inserting a row, the press is still swallowed through
  // GridOwningEnter, but the release does not run the handler.
  return view && !DataSetEditing(view->model()) ? view : nullptr;
}

void TFrmBase::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example when a minimized window is
  // restored. It must not rerun the show handler or restore the layouts again.
  if (event->spontaneous()) return;
  if (!connectionsAssigned_) SetConnection(connection_);
  shown_ = true;
  FormShow();
}

void TFrmBase::done(int result) {
  // shown_ makes FormClose run once per show, even if done is called more than once.
  if (shown_) {
    shown_ = false;
    FormClose();
  }
  QDialog::done(result);
}

// The application-wide filter sees a key event at each object it is delivered or propagated to.
// Requiring watched to be the focus widget, or the form itself when nothing has focus, handles
// each key exactly once. The window check keeps out the keys of other forms.
bool TFrmBase::ShouldHandleKey(QObject* watched) const {
  // A key travels up from the focused control; only its first stop counts.
  QWidget* target = QApplication::focusWidget();
  if (!target) target = const_cast<TFrmBase*>(this);
  return watched == target && target->window() == this;
}

bool TFrmBase::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
      ShouldHandleKey(watched)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The developer keys are the form's alone, and Enter on a grid with a double-click handler is the
    // grid's: it never presses the dialog's default button, also while a row is being edited.
    if (event->type() == QEvent::KeyPress)
      return IsDeveloperKey(key) || (IsPlainEnter(key) && GridOwningEnter());
    return FormKeyUp(key);
  }
  return QDialog::eventFilter(watched, event);
}

// This must be measured before setupUi changes the container: it is the form's size minus the
// container's. For example, a 400x300 form around a 400x259 container gives 0x41. Activating the
// layout first makes the container's size current. For the form itself, AdoptDesign ignores the
// result.
QSize TFrmBase::SizeAround(QWidget* container) {
  if (container == this) return QSize();
  if (layout()) layout()->activate();
  return size() - container->size();
}

void TFrmBase::AdoptDesign(QWidget* container, QSize around) {
  if (container != this) {
    if (!container->windowTitle().isEmpty()) setWindowTitle(container->windowTitle());
    // The container now has the design's size, and adding the measured margin around it sizes the
    // form to fit. For example, a 500x359 design plus 0x41 gives 500x400.
    resize(container->size() + around);
  }
  // AnchorChildren records the container's size at this moment as the designed size for its
  // anchored children.
  AnchorChildren(container);
}
