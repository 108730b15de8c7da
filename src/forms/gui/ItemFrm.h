#pragma once
// TFrmItem: the dialog that creates, edits or shows one row of one table. A concrete item form lays out
// its data-aware editors (forms/DataBinding.h) on the first tab and has a TItemClass that answers what
// the row is; from those answers this form builds its caption, checks the name before OK (required,
// not a duplicate, and, for a new row, not like others unless the person says so), and saves the row
// in a transaction. Every item table has the text column Extra, edited on the second tab.
#include <QStringList>
#include <memory>

#include "forms/gui/Anchors.h"
#include "forms/gui/ItemClass.h"
#include "forms/gui/OkCancelFrm.h"

class QPlainTextEdit;
class QTabWidget;
class TDataBinding;
class TEditableRow;
class TMVKZQuery;
class Ui_FrmItem;

class TFrmItem : public TFrmOKCancel {
  Q_OBJECT
 public:
  enum TMode : int { kModeEdit = 1, kModeShow = 3, kModeNew = 4 };

  explicit TFrmItem(const TItemClass& itemClass, QWidget* owner = nullptr);
  ~TFrmItem() override;

  const TItemClass& ItemClass() const { return itemClass_; }
  int Mode() const { return mode_; }
  int ItemID() const { return itemId_; }
  // The row being edited (read by qryItem).
  TEditableRow& Item() const { return *item_; }
  TMVKZQuery* qryItem() const { return qryItem_; }

  QTabWidget* PageControl() const;
  QWidget* tsDatosGenerales() const;
  QWidget* tsExtra() const;
  QPlainTextEdit* memExtra() const;

  // A new row: mode 4, an empty row of the table appended, prepare called.
  void PrepareNew(const TItemPrepare& prepare);
  // Reads the row id for editing (mode 1, the row put in edit state) or showing (mode 3).
  void LoadItem(int id, TMode mode, const TItemPrepare& prepare);
  // Saves the row in a transaction; the row's key, or -1 after showing why it failed (the row is then
  // as it was before, still being edited). OK runs it before the dialog closes.
  int SaveItem();
  // The key SaveItem gave when OK closed the dialog; -1 before.
  int SavedKey() const { return savedKey_; }
  void UpdateCaption();

  // The name column's value as text; empty without one.
  virtual QString GetDisplayName() const;
  virtual int GetInitialPage() const { return 0; }
  virtual TDBConnection* GetTimestampConnection() const;

 protected:
  // Builds a designed page (a Qt Designer form whose top level stands for tsDatosGenerales) on the first tab.
  template <class TUi>
  void SetupItemPage(TUi& ui) {
    ui.setupUi(tsDatosGenerales());
    AnchorChildren(tsDatosGenerales());
  }

  virtual void AfterNewRecord() {}
  virtual void BeforeShowItem() { BeforeEditItem(); }
  virtual void BeforeEditItem() {}
  // Inside the save transaction, before the row is written.
  virtual void BeforePostItem() {}
  virtual void AfterPostItem() {}
  virtual void AfterSaveItem() {}

  QString GetRejectHeader() const override;
  bool ValidateAccept(QStringList& reasons) override;
  void BeforeAccept(bool& accept) override;
  void FormShow() override;

 private:
  void BindEditors();
  // qryItem's statement and its bound values.
  void SetItemStatement(const TBoundStatement& statement);
  void dsItemDataChange(const QString& fieldName);
  void qryItemAfterPost();

  const TItemClass& itemClass_;
  std::unique_ptr<Ui_FrmItem> ui_;
  TMVKZQuery* qryItem_;
  TEditableRow* item_;
  TDataBinding* binding_ = nullptr;
  int mode_ = 0;
  int itemId_ = -1;
  int savedKey_ = -1;
};
