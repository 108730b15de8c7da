#pragma once
// Spreadsheet export of a grid: the chosen columns of a model, a header row with their captions and
// every row below it, as an .xlsx workbook that today's office programs open. Numbers stay numbers
// (currency with two decimals), dates and times become spreadsheet dates with their format, and text
// stays text. The file is written under a temporary name beside the target and renamed over it when
// complete.
#include <QString>
#include <vector>

#include "db/FieldTypes.h"

class QAbstractItemModel;

struct TExportColumn {
  int modelColumn;
  QString caption;
  TFieldType type = TFieldType::ftUnknown;  // ftCurrency, ftDate, ftTime, ftDateTime choose the cell format
};

// Empty on success, else the reason (the target is then unchanged).
QString ExportToXlsx(const QAbstractItemModel& model, const std::vector<TExportColumn>& columns,
                     const QString& fileName, const QString& sheetName = QString());
// The file name with its extension (after the last point of the name) replaced by ".xlsx".
QString WithXlsxExtension(const QString& fileName);
