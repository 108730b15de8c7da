#pragma once
// TFrmBase: the form every dialog of the program derives from. It holds the form's database connection
// and attaches it to the form's queries by their tag, keeps the column layouts of its grids between
// runs (restored when shown, saved when closed, reset from the developer console), sees keys before its
// controls (Ctrl+Shift+Alt+D: developer console; Ctrl+Shift+Alt+F in debug mode: focused control;
// Enter on a grid row: the row's double click), and builds designed forms from Qt Designer files.
// Every subclass carries Q_OBJECT: its class name names the settings group of its grid layouts.
#include <QDialog>
#include <QModelIndex>
#include <functional>
#include <map>
#include <memory>

class QComboBox;
class QKeyEvent;
class QTableView;
class TDBConnection;
class TMVKZQuery;
struct TBoundStatement;

// What a grid does on a double click on a row (and on Enter, through the form): index is the clicked
// cell, or the focused cell for Enter.
using TCellDblClick = std::function<void(QTableView* view, const QModelIndex& index)>;

class TFrmBase : public QDialog {
  Q_OBJECT
 public:
  // The form takes the default connection; its queries get it by their tag when the form is first shown.
  explicit TFrmBase(QWidget* owner = nullptr);
  ~TFrmBase() override;

  TDBConnection* Connection() const { return connection_; }
  // Sets the connection and attaches it to the form's queries by their tag (AssignConnections).
  virtual void SetConnection(TDBConnection* connection);

  // Entry name of a view's stored layout; GridStorageName by default.
  virtual QString GetGridStorageName(const QTableView* view) const;
  void RestoreGridLayouts(QWidget* control);
  void SaveGridLayouts(QWidget* control);
  // Deletes the stored layouts of the grids under component; closing no longer saves any layout.
  virtual void ResetGridLayouts(QWidget* component);
  bool LayoutsReset() const { return layoutsReset_; }

  virtual bool CanSaveLayouts() const { return true; }
  virtual bool CanOpenDeveloperTools() const { return true; }
  virtual bool CanSaveViewLayout(const QTableView* view) const;
  // The dataset viewer offers a form's own entries through this.
  virtual void AddDebugEntries(QComboBox* selector);
  // One activity-log row with exactly these values.
  virtual void LogActivity(const QString& action, const QString& user, TDBConnection* connection,
                           const QString& objectName, int objectId);

  // The developer console for this form (after the gate of DeveloperAccess.h); when the console asks
  // for it, the stored grid layouts are reset.
  void OpenDeveloperTools();
  // "Focused control: <name>(<class>) ".
  void ShowFocusedControl();

  // A grid's double-click handler; Enter on the grid's focused row calls it too.
  void SetCellDblClick(QTableView* view, TCellDblClick handler);
  // The style repository's grid table style (forms/GridStyle.h) for one of the form's grids.
  void ApplyGridStyleSheet(QTableView* view) const;

  // An open query of the statement on connection (the default connection when none); the caller owns it.
  static std::unique_ptr<TMVKZQuery> OpenQry(const TBoundStatement& statement,
                                             TDBConnection* connection = nullptr);
  // Executes the statement (see EjecutaSQL) on connection (the default connection when none).
  static qlonglong ExecSQL(const TBoundStatement& statement, TDBConnection* connection = nullptr);

 protected:
  // Builds the components of a Qt Designer form inside container. The design's top-level widget stands
  // for container: its window title becomes the form's caption, its size the container's size (the
  // form grows or shrinks by the difference), and children with an "anchors" property follow the
  // container's size.
  template <class TUi>
  void SetupFormUi(TUi& ui, QWidget* container) {
    const QSize around = SizeAround(container);
    ui.setupUi(container);
    AdoptDesign(container, around);
  }

  // Handlers: shown (layouts restored), closed (layouts saved), a key released anywhere in the form
  // before its controls see it (true when it was handled here). Overrides call the base first.
  virtual void FormShow();
  virtual void FormClose();
  virtual bool FormKeyUp(QKeyEvent* event);

  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QSize SizeAround(QWidget* container);
  void AdoptDesign(QWidget* container, QSize around);
  template <class TVisit>
  void ForEachGridView(QWidget* control, TVisit visit);
  bool ShouldHandleKey(QObject* watched) const;
  // The focused grid when it has a double-click handler, or nullptr.
  QTableView* GridOwningEnter() const;
  // The grid whose double click Enter starts now (none while its dataset edits or inserts a row).
  QTableView* GridForEnter() const;

  TDBConnection* connection_ = nullptr;
  bool connectionsAssigned_ = false;
  bool layoutsReset_ = false;
  bool shown_ = false;
  std::map<QTableView*, TCellDblClick> cellDblClick_;
};
