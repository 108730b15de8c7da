/*
 * Maps field types to and from their names through one table whose order matches the enumeration,
 * so an enum value is its table index both ways. The group tests are what IsStorableFieldType
 * combines. FieldTypeForMetaType picks a field type for a Qt column type and sends long or unsized
 * text to a memo.
 */
#include "db/FieldTypes.h"

#include <array>

namespace {
// The array's size is the enum count, so each enumerator needs its name at the same position; a
// longer list fails to compile.
const std::array<const char*, kFieldTypeCount> kNames = {
    "ftUnknown",    "ftString",     "ftSmallint",      "ftInteger",     "ftWord",         "ftBoolean",
    "ftFloat",      "ftCurrency",   "ftBCD",           "ftDate",        "ftTime",         "ftDateTime",
    "ftBytes",      "ftVarBytes",   "ftAutoInc",       "ftBlob",        "ftMemo",         "ftGraphic",
    "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle",      "ftTypedBinary", "ftCursor",       "ftFixedChar",
    "ftWideString", "ftLargeint",   "ftADT",           "ftArray",       "ftReference",    "ftDataSet",
    "ftOraBlob",    "ftOraClob",    "ftVariant",       "ftInterface",   "ftIDispatch",    "ftGuid",
    "ftTimeStamp",  "ftFMTBcd",     "ftFixedWideChar", "ftWideMemo",    "ftOraTimeStamp", "ftOraInterval"};

// Text longer than this comes back from the drivers as a memo rather than a sized text field.
constexpr int kLongestStringField = 8192;
}  // namespace

QString NombreTipoCampo(TFieldType type) {
  const int index = static_cast<int>(type);
  // Any value outside the table, such as one cast from 99, is named "ftUnknown" instead of being
  // read past the end.
  if (index < 0 || index >= kFieldTypeCount) return QString::fromLatin1(kNames[0]);
  return QString::fromLatin1(kNames[static_cast<size_t>(index)]);
}

TFieldType TipoCampo(const QString& name) {
  const QString wanted = name.trimmed();
  // Searches the whole table after trimming: " ftstring " answers ftString, and no match answers
  // ftUnknown.
  for (int i = 0; i < kFieldTypeCount; ++i)
    if (wanted.compare(QLatin1String(kNames[static_cast<size_t>(i)]), Qt::CaseInsensitive) == 0)
      return static_cast<TFieldType>(i);
  return TFieldType::ftUnknown;
}

bool IsIntegerFieldType(TFieldType type) {
  using enum TFieldType;
  return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}

bool IsFloatFieldType(TFieldType type) {
  using enum TFieldType;
  return type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}

bool IsDateTimeFieldType(TFieldType type) {
  using enum TFieldType;
  return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp;
}

bool IsTextFieldType(TFieldType type) {
  using enum TFieldType;
  return type == ftString || type == ftWideString || type == ftFixedChar || type == ftFixedWideChar ||
         type == ftMemo || type == ftWideMemo || type == ftFmtMemo || type == ftGuid;
}

bool IsBinaryFieldType(TFieldType type) {
  using enum TFieldType;
  return type == ftBytes || type == ftVarBytes || type == ftBlob || type == ftGraphic ||
         type == ftTypedBinary;
}

bool IsStorableFieldType(TFieldType type) {
  // Boolean belongs to no group, so it is named here directly. Types in no group, such as ftCursor
  // or ftVariant, cannot be held.
  return type == TFieldType::ftBoolean || IsIntegerFieldType(type) || IsFloatFieldType(type) ||
         IsDateTimeFieldType(type) || IsTextFieldType(type) || IsBinaryFieldType(type);
}

TFieldType FieldTypeForMetaType(QMetaType type, int length) {
  using enum TFieldType;
  switch (type.id()) {
    case QMetaType::Bool:
      return ftBoolean;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return ftSmallint;
    case QMetaType::Int:
      return ftInteger;
    // Unsigned int joins the 64-bit types because its values above 2147483647 do not fit
    // ftInteger.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return ftLargeint;
    case QMetaType::Float:
    case QMetaType::Double:
      return ftFloat;
    case QMetaType::QDate:
      return ftDate;
    case QMetaType::QTime:
      return ftTime;
    case QMetaType::QDateTime:
      return ftDateTime;
    case QMetaType::QByteArray:
      return ftBlob;
    case QMetaType::QString:
      // A length of zero or less means the size is unknown and gives a memo, as does a length over
      // 8192; for example, 255 gives ftString and 10000 gives ftMemo.
      return (length > 0 && length <= kLongestStringField) ? ftString : ftMemo;
    default:
      // Any other Qt type is read as text.
      return ftString;
  }
}
