/*
 * Builds TColumnDefinition values from positional arguments. Each brace list follows the struct's
 * member order, not the parameter order.
 */
#include "forms/ColumnDefinition.h"

void AddColumn(TColumnDefinitionArray& defs, const QString& fieldExpr, const QString& caption,
               TFieldType dataType, int width, bool visible, bool isColor, int groupIndex, int sortIndex,
               TColumnSortOrder sortOrder, bool isCheckBox) {
  // groupIndex arrives before sortIndex but is placed after sortOrder, matching the members
  // SortIndex, SortOrder, GroupIndex.
  defs.push_back(
      {fieldExpr, caption, dataType, width, visible, isColor, sortIndex, sortOrder, groupIndex, isCheckBox});
}

void InsertColumn(TColumnDefinitionArray& defs, const QString& fieldExpr, const QString& caption,
                  TFieldType dataType, int width, bool visible, int index, bool isColor, int groupIndex,
                  int sortIndex, TColumnSortOrder sortOrder) {
  const TColumnDefinition def{fieldExpr, caption,   dataType,  width,      visible,
                              isColor,   sortIndex, sortOrder, groupIndex, false};
  // A negative index also appends. IsCheckBox is always false for inserted columns.
  if (index < 0 || index >= static_cast<int>(defs.size()))
    defs.push_back(def);
  else
    defs.insert(defs.begin() + index, def);
}
