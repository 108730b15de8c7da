#pragma once
// TItemClass: what an item form's class answers without an instance (table, key and name columns, the
// catalogue's columns and clauses, the Spanish noun and its gender, what may be done) and the four
// entry points that create, edit, show or delete one row through a form of the class. Every concrete
// item form has one such class object; catalogues are created with it.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "forms/ColumnDefinition.h"

class QTableView;
class TDBConnection;
class TFrmItem;
class TGridPrinter;

// Receives the item form after its row is read or appended, before it is shown.
using TItemPrepare = std::function<void(TFrmItem&)>;

class TItemClass {
 public:
  virtual ~TItemClass() = default;

  // The class name that activity texts give ("TfrmEstacion").
  virtual QString ClassName() const = 0;
  virtual std::unique_ptr<TFrmItem> CreateForm() const = 0;

  virtual QString GetTableName() const = 0;
  virtual TColumnDefinitionArray GetColumns() const = 0;
  virtual QString GetKeyField() const;         // "ID"
  virtual QString GetCatalogKeyField() const;  // GetKeyField
  virtual QString GetTimestampField() const;   // "TS"; empty: none
  virtual QString GetFromSource() const;       // GetTableName
  virtual QString GetColumnPrefix() const;
  virtual QString GetGroupBy() const;
  virtual QString GetOrderBy() const;
  virtual QString GetBaseCondition() const;
  virtual QString GetExtraSearchCondition(const QString& searchText) const;
  virtual QString GetFilterText() const;
  virtual QString GetFilterCaption() const;

  virtual int GetGender() const;    // 0 masculine, 1 feminine
  virtual QString GetNoun() const;  // "item"
  virtual QString GetPlural() const;
  virtual QString GetCatalogCaption() const;
  virtual QString GetNameField() const;    // "nombre"; empty: the class has no name column
  virtual QString GetNameCaption() const;  // "nombre"
  virtual QString GetNameArticle() const;  // "el"
  QString DefiniteArticle() const;
  QString IndefiniteArticle() const;
  QString NewWord() const;
  QString NoneSelectedText() const;
  QString DefiniteNoun() const { return DefiniteArticle() + u' ' + GetNoun(); }
  QString IndefiniteNoun() const { return IndefiniteArticle() + u' ' + GetNoun(); }

  virtual bool LogEnabled() const;
  virtual bool CheckSimilarNames() const;
  virtual bool CanPrint() const;
  virtual bool ShowNewAction() const;
  virtual bool ShowEditAction() const;
  virtual bool ShowDeleteAction() const;
  virtual bool CanCreate(QStringList& reasons) const;
  virtual bool CanEdit(int id, QStringList& reasons) const;
  virtual bool CanShow(int id, QStringList& reasons) const;
  virtual bool CanDelete(int id, QStringList& reasons) const;
  virtual QString GetNewRejectHeader() const;
  virtual QString GetEditRejectHeader() const;
  virtual QString GetDeleteRejectHeader() const;

  // The catalogue grid's view, for options of the class's own.
  virtual void AdjustGridView(QTableView& view) const;
  virtual void SetPrintTitle(TGridPrinter& printer) const;
  // One activity-log row when LogEnabled.
  virtual void LogActivity(const QString& action, const QString& user, TDBConnection* connection,
                           const QString& objectName, int objectId) const;
  // Marks the row deleted (Borrado = 1) on the default connection; a failure adds its reason.
  virtual bool DeleteRecord(int id, QStringList& reasons) const;
  virtual void BeforeDelete(int id) const;
  virtual void AfterDelete(int id) const;

  // The new row's key, or -1 when nothing was saved.
  int NewItem(const TItemPrepare& prepare = {}) const;
  // True when the row was saved; id receives the row's key.
  bool EditItem(int& id, const TItemPrepare& prepare = {}) const;
  void ShowItem(int id, const TItemPrepare& prepare = {}) const;
  // With confirm the person is asked first (answering No deletes nothing and still answers true);
  // reasons, when given, receive why it failed; showErrors lists them in a box.
  bool DeleteItem(int id, QStringList* reasons, bool confirm, bool showErrors) const;
};
