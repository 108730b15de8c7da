#pragma once
// TColumnDefinition: one column of a catalogue list as an item class describes it (select-list
// expression, caption, data type, width, visibility, colour or check-box display, grouping and sorting),
// and the two helpers that build a class's array of them.
#include <QString>
#include <vector>

#include "db/FieldTypes.h"

enum class TColumnSortOrder { None = 0, Ascending = 1, Descending = 2 };

struct TColumnDefinition {
  QString FieldExpr;  // "Cast(Nombre as Char(50)) as Nombre"
  QString Caption;    // trimmed when shown
  TFieldType DataType = TFieldType::ftString;
  int Width = 0;  // 0 or less keeps the grid's default
  bool Visible = true;
  bool IsColor = false;  // an integer shown as a colour
  int SortIndex = -1;
  TColumnSortOrder SortOrder = TColumnSortOrder::None;
  int GroupIndex = -1;
  bool IsCheckBox = false;  // an integer shown as a tick box (1 ticked, 0 empty)
};
using TColumnDefinitionArray = std::vector<TColumnDefinition>;

void AddColumn(TColumnDefinitionArray& defs, const QString& fieldExpr, const QString& caption,
               TFieldType dataType, int width, bool visible, bool isColor = false, int groupIndex = -1,
               int sortIndex = -1, TColumnSortOrder sortOrder = TColumnSortOrder::None,
               bool isCheckBox = false);
// Inserts at index, moving the later ones up; appends when index is beyond the end.
void InsertColumn(TColumnDefinitionArray& defs, const QString& fieldExpr, const QString& caption,
                  TFieldType dataType, int width, bool visible, int index, bool isColor = false,
                  int groupIndex = -1, int sortIndex = -1,
                  TColumnSortOrder sortOrder = TColumnSortOrder::None);
