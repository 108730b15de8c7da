#pragma once
// The field-type enumeration that log file formats name ("ftString", "ftTime", ...), its names and the
// groups the memory table and the copy routines care about.
#include <QMetaType>
#include <QString>

enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo,
  ftOraTimeStamp,
  ftOraInterval
};
inline constexpr int kFieldTypeCount = 42;

QString NombreTipoCampo(TFieldType type);
// The first type whose name equals name ignoring case; ftUnknown when none does.
TFieldType TipoCampo(const QString& name);

bool IsIntegerFieldType(TFieldType type);
bool IsFloatFieldType(TFieldType type);
bool IsDateTimeFieldType(TFieldType type);  // date, time, date-time, time stamp
bool IsTextFieldType(TFieldType type);      // plain and wide text, fixed text, memo, wide memo, GUID
bool IsBinaryFieldType(TFieldType type);
// Whether the memory table can hold values of this type.
bool IsStorableFieldType(TFieldType type);

// The field type for a column of a query result.
TFieldType FieldTypeForMetaType(QMetaType type, int length);
