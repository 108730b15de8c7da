#pragma once
// TFrmCatalog: the list of one table's rows that an item class describes ("Nuevo", "Editar",
// "Mostrar", "Borrar", "Buscar", "Cerrar"). The statement is built from the class's answers (key column
// first, only rows with Borrado = 0, a text search over every listed column); after a new or edited row
// the list is read again and that row becomes the current one. Messages name the thing with the class's
// noun and gender. A double click in the top-left corner of the search panel is the hidden developer
// access too.
#include <QPointer>
#include <QScopeGuard>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "forms/gui/BtnPanelBaseFrm.h"
#include "forms/gui/ItemClass.h"

class QAction;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class TMVKZQuery;
class TQueryRowsModel;
class Ui_FrmCatalog;
class Ui_FrmCatalogBotones;

// Receives each new item form before it is shown.
using TNewItemEvent = std::function<void(TFrmItem&)>;

class TFrmCatalog : public TFrmBtnPanelBase {
  Q_OBJECT
 public:
  explicit TFrmCatalog(QWidget* owner = nullptr);
  ~TFrmCatalog() override;

  // Creates a catalogue of class TCatalog as a window of its own, the caller its only owner: the
  // statement built and read, the actions set up.
  template <class TCatalog>
  static std::unique_ptr<TCatalog> CreateCatalog(const TItemClass* itemClass,
                                                 const QString& extraCondition = QString(),
                                                 bool showSearch = true,
                                                 TDBConnection* connection = nullptr) {
    auto catalog = std::make_unique<TCatalog>();
    catalog->Create(itemClass, extraCondition, showSearch, connection);
    return catalog;
  }
  // Shows a catalogue of class TCatalog modally over owner on the default connection; answers its modal
  // result. owner is the catalogue's only owner (its Qt parent) until the catalogue is deleted here, so
  // an owner that goes first takes the catalogue with it.
  template <class TCatalog>
  static int ShowCatalog(QWidget* owner, const TItemClass* itemClass,
                         const QString& extraCondition = QString(), TNewItemEvent onNewItem = {}) {
    const QPointer<TCatalog> catalog = new TCatalog(owner);
    const auto done = qScopeGuard([&catalog] { delete catalog.data(); });
    catalog->Create(itemClass, extraCondition, true, nullptr);
    catalog->onNewItem_ = std::move(onNewItem);
    return catalog->exec();
  }

  const TItemClass* ItemClass() const { return itemClass_; }
  QString ExtraCondition() const { return extraCondition_; }
  int LastID() const { return lastId_; }
  bool SearchVisible() const;

  // What the class answers, or the fallbacks of a catalogue without one.
  virtual int GetGender() const;
  virtual QString NoneSelectedText() const;
  virtual QString DefiniteArticle() const;
  virtual QString IndefiniteArticle() const;
  virtual QString GetNoun() const;
  virtual QString GetPlural() const;
  virtual QString GetCatalogCaption() const;
  virtual QString GetFromSource() const;
  virtual QString GetBaseCondition() const;
  virtual QString GetOrderBy() const;
  virtual QString GetGroupBy() const;
  virtual QString GetKeyField() const;
  virtual QString GetColumnPrefix() const;
  // The class's columns with the key column first ("ID(Debug)", shown only in debug mode).
  virtual TColumnDefinitionArray GetColumns() const;
  // The key of the current row; -1 when there is none or it is not a number.
  virtual int GetCurrentID() const;
  virtual bool CanEditCurrent(QString& message) const;
  virtual QString GetSearchCondition();
  // One more OR-term of the search; empty here.
  virtual QString GetCatalogSearchCondition() const { return QString(); }
  QString DefiniteNoun() const { return DefiniteArticle() + u' ' + GetNoun(); }
  QString IndefiniteNoun() const { return IndefiniteArticle() + u' ' + GetNoun(); }

  // Builds the statement and reads the rows (nothing while the creation hook runs).
  virtual void RefreshQuery();
  // Reads the rows again with the same statement.
  void RefreshCatalog();

  QString GetGridStorageName(const QTableView* view) const override;

  TMVKZQuery* qryCatalog() const { return qryCatalog_; }
  TQueryRowsModel* dsCatalog() const { return dsCatalog_; }
  QFrame* pnlBuscar() const;
  QLineEdit* edBuscarCatalogo() const;
  QPushButton* btnNuevo() const;
  QPushButton* btnEditar() const;
  QPushButton* btnBorrar() const;
  QPushButton* btnCerrar() const;
  QAction* actNewItem() const;
  QAction* actEditItem() const;
  QAction* actShowItem() const;
  QAction* actDeleteItem() const;
  QAction* actBuscar() const;
  QAction* actCerrar() const;
  QMenu* mnuCatalog() const { return mnuCatalog_; }

 protected:
  virtual void InitCatalog() {}
  virtual void DoNewItem();
  virtual void DoEditItem();
  virtual void DoShowItem();
  virtual bool DoDeleteItem(QStringList& reasons);
  virtual void BeforeDeleteItem() {}
  virtual void AfterDeleteItem() { RefreshCatalog(); }
  virtual void AfterCreateCatalog() {}
  // Hides the actions the class does not want; subclasses build their views here.
  virtual void UpdateActions();
  // A condition on the listed columns besides the search (a grid's filter); empty here.
  virtual QString GetResultFilter() const { return QString(); }
  virtual void PrepareNewItem(TFrmItem& item);
  virtual void PrepareEditedItem(TFrmItem&) {}

  // The current row of the list (-1: none) and making one current; a view's subclass follows its view.
  virtual int CurrentRow() const;
  virtual void SetCurrentRow(int row);
  // Places the list's view below the search panel.
  void SetCatalogView(QWidget* view);

  void FormShow() override;
  bool FormKeyUp(QKeyEvent* event) override;

 private:
  void Create(const TItemClass* itemClass, const QString& extraCondition, bool showSearch,
              TDBConnection* connection);
  QStringList SearchColumns();
  void LocateLastID();
  void UpdateListActions();
  // Runs an action's work with the action (and so its button) disabled meanwhile; errors are reported.
  void RunAction(QAction* action, const QString& origin, const std::function<void()>& work);
  void actNewItemExecute();
  void actEditItemExecute();
  void actShowItemExecute();
  void actDeleteItemExecute();

  std::unique_ptr<Ui_FrmCatalog> ui_;
  std::unique_ptr<Ui_FrmCatalogBotones> botones_;
  QMenu* mnuCatalog_;
  TMVKZQuery* qryCatalog_;
  TQueryRowsModel* dsCatalog_;
  const TItemClass* itemClass_ = nullptr;
  QString extraCondition_;
  TNewItemEvent onNewItem_;
  int lastId_ = -1;
  std::optional<QStringList> searchColumns_;
  bool refreshOnShow_ = true;
  bool inCreateHook_ = false;
  int currentRow_ = -1;
};
