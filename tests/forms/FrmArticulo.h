#pragma once
// An item form of the tests' own table Articulos (name, key, price, date, active flag), whose class
// answers can be steered: gender, the similar-name check, the activity log and a filter.
#include <memory>

#include "forms/gui/ItemFrm.h"

class QLineEdit;
class Ui_FrmArticulo;
class TDBConnection;

class TArticuloClass : public TItemClass {
 public:
  QString ClassName() const override { return QStringLiteral("TFrmArticulo"); }
  std::unique_ptr<TFrmItem> CreateForm() const override;
  QString GetNoun() const override { return QStringLiteral("artículo"); }
  QString GetTableName() const override { return QStringLiteral("Articulos"); }
  TColumnDefinitionArray GetColumns() const override;
  int GetGender() const override { return gender; }
  bool CheckSimilarNames() const override { return similarNames; }
  bool LogEnabled() const override { return logEnabled; }
  QString GetFilterText() const override { return filter; }
  QString GetFilterCaption() const override { return QStringLiteral("Solo activos"); }

  int gender = 0;
  bool similarNames = true;
  bool logEnabled = false;
  QString filter;
  // A column of its own besides those of the table ("*" statement when none).
  bool withColumns = true;

  // Creates the table Articulos on connection (SQLite or MySQL).
  static void CreateTable(TDBConnection& connection);
};

class TFrmArticulo : public TFrmItem {
  Q_OBJECT
 public:
  explicit TFrmArticulo(const TItemClass& itemClass);
  ~TFrmArticulo() override;
  QLineEdit* edNombre() const;
  QLineEdit* edClave() const;

 private:
  std::unique_ptr<Ui_FrmArticulo> ui_;
};
