/*
 * Writes chosen model columns to an .xlsx file with libxlsxwriter. ExportToXlsx opens a TWorkbook
 * on a scratch name and writes a bold caption row. WriteCell then writes every model row, choosing
 * date, boolean, number or text cells and returning the width each needs, and those widths size
 * the columns. The first library error stops all writing; only a fully written workbook is moved
 * over the target.
 */
#include "forms/GridExport.h"

#include <xlsxwriter.h>

#include <QAbstractItemModel>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "support/SafeReplace.h"

namespace {
constexpr int kMaxColumnWidth = 60;

// Yields a moment for date and time types or for strings in a known pattern. Anything else gives
// nullopt, and WriteCell falls back to its other cases.
std::optional<QDateTime> DateTimeOf(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::QDateTime:
      return value.toDateTime();
    case QMetaType::QDate:
      return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
      return QDateTime(QDate(1899, 12, 31), value.toTime());
    case QMetaType::QString: {
      const QString text = value.toString().trimmed();
      // The patterns are tried in order and the first valid parse wins. A string matching none of
      // them, nor HH:mm:ss, is not a date.
      for (const char* format :
           {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"})
        if (const QDateTime parsed = QDateTime::fromString(text, QString::fromLatin1(format));
            parsed.isValid())
          return parsed;
      if (const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss")); time.isValid())
        return QDateTime(QDate(1899, 12, 31), time);
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// Only these types count as numbers; a string of digits is still written as text.
bool IsNumber(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

class TWorkbook {
 public:
  explicit TWorkbook(const QString& fileName) : book_(workbook_new(QFile::encodeName(fileName).constData())) {
    // When the workbook cannot be created, no formats are made and Valid reports false.
    if (!book_) return;
    bold_ = workbook_add_format(book_);
    format_set_bold(bold_);
    currency_ = NumberFormat("#,##0.00");
    date_ = NumberFormat("dd/mm/yyyy");
    time_ = NumberFormat("hh:mm:ss");
    dateTime_ = NumberFormat("dd/mm/yyyy hh:mm:ss");
  }
  ~TWorkbook() {
    // Leaving scope still finishes a workbook that Close has not handled.
    if (book_) workbook_close(book_);
  }
  TWorkbook(const TWorkbook&) = delete;
  TWorkbook& operator=(const TWorkbook&) = delete;

  bool Valid() const { return book_ != nullptr; }
  // A name the format refuses (too long, or with []:*?/\) gives the sheet the default name instead.
  lxw_worksheet* AddSheet(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    const bool usable =
        !name.isEmpty() && workbook_validate_sheet_name(book_, utf8.constData()) == LXW_NO_ERROR;
    return workbook_add_worksheet(book_, usable ? utf8.constData() : nullptr);
  }
  lxw_format* Bold() const { return bold_; }
  lxw_format* FormatFor(TFieldType type) const {
    switch (type) {
      case TFieldType::ftCurrency:
        return currency_;
      case TFieldType::ftDate:
        return date_;
      case TFieldType::ftTime:
        return time_;
      default:
        // Only date columns and currency reach this call, so the default serves ftDateTime and
        // ftTimeStamp.
        return dateTime_;
    }
  }
  // Writes the file; the workbook is gone afterwards.
  lxw_error Close() {
    const lxw_error error = workbook_close(book_);
    // Clearing the pointer keeps the destructor from closing the workbook twice.
    book_ = nullptr;
    return error;
  }

 private:
  lxw_format* NumberFormat(const char* pattern) {
    lxw_format* format = workbook_add_format(book_);
    format_set_num_format(format, pattern);
    return format;
  }

  lxw_workbook* book_;
  lxw_format* bold_ = nullptr;
  lxw_format* currency_ = nullptr;
  lxw_format* date_ = nullptr;
  lxw_format* time_ = nullptr;
  lxw_format* dateTime_ = nullptr;
};

bool IsDateType(TFieldType type) {
  return type == TFieldType::ftDate || type == TFieldType::ftTime || type == TFieldType::ftDateTime ||
         type == TFieldType::ftTimeStamp;
}

// Writes one cell; the text width it takes, in characters.
int WriteCell(TWorkbook& book, lxw_worksheet* sheet, int row, int column, const QVariant& value,
              TFieldType type, lxw_error& error) {
  // A null or invalid value leaves the cell empty and needs no width.
  if (!value.isValid() || value.isNull()) return 0;
  if (IsDateType(type)) {
    if (const auto moment = DateTimeOf(value)) {
      const QDate d = moment->date();
      const QTime t = moment->time();
      // Milliseconds become a fraction of the second: 12 s and 345 ms give 12.345.
      lxw_datetime cell{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
      error = worksheet_write_datetime(sheet, row, column, &cell, book.FormatFor(type));
      // 19 is the length of the "dd/mm/yyyy hh:mm:ss" pattern and is used for every date cell.
      return 19;
    }
  }
  // A date column whose value does not parse reaches this point and is written by the value's own
  // type.
  if (value.metaType().id() == QMetaType::Bool) {
    error = worksheet_write_boolean(sheet, row, column, value.toBool(), nullptr);
    return 5;
  }
  if (IsNumber(value)) {
    error = worksheet_write_number(sheet, row, column, value.toDouble(),
                                   type == TFieldType::ftCurrency ? book.FormatFor(type) : nullptr);
    // The width is the number's text: 1234.5 gives 6.
    return static_cast<int>(value.toString().size());
  }
  const QString text = value.toString();
  error = worksheet_write_string(sheet, row, column, text.toUtf8().constData(), nullptr);
  return static_cast<int>(text.size());
}
}  // namespace

QString WithXlsxExtension(const QString& fileName) {
  const QFileInfo info(fileName);
  const QString name = info.fileName();
  const qsizetype point = name.lastIndexOf(u'.');
  // Because point must be above 0, a name whose only point comes first stays whole: ".datos"
  // becomes ".datos.xlsx", while "informe.csv" becomes "informe.xlsx".
  const QString base = point > 0 ? name.left(point) : name;
  const QString folder = fileName.left(fileName.size() - name.size());
  return folder + base + QStringLiteral(".xlsx");
}

QString ExportToXlsx(const QAbstractItemModel& model, const std::vector<TExportColumn>& columns,
                     const QString& fileName, const QString& sheetName) {
  const QString scratch = TemporarySiblingName(fileName);
  lxw_error error = LXW_NO_ERROR;
  {
    TWorkbook book(scratch);
    if (!book.Valid()) return QStringLiteral("No se pudo crear el libro de Excel.");
    lxw_worksheet* sheet = book.AddSheet(sheetName);
    if (!sheet) {
      book.Close();
      QFile::remove(scratch);
      return QStringLiteral("No se pudo crear la hoja del libro de Excel.");
    }
    std::vector<int> widths(columns.size(), 0);
    // Every loop stops at the first error, and that error is the one reported.
    for (size_t c = 0; c < columns.size() && !error; ++c) {
      error = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                                     columns[c].caption.toUtf8().constData(), book.Bold());
      // Each column starts at its caption's width, so a column with short values still shows its
      // header.
      widths[c] = static_cast<int>(columns[c].caption.size());
    }
    for (int row = 0; row < model.rowCount() && !error; ++row)
      for (size_t c = 0; c < columns.size() && !error; ++c) {
        const QVariant value = model.index(row, columns[c].modelColumn).data(Qt::EditRole);
        widths[c] = std::max(
            widths[c], WriteCell(book, sheet, row + 1, static_cast<int>(c), value, columns[c].type, error));
      }
    for (size_t c = 0; c < columns.size() && !error; ++c)
      worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                           std::min(widths[c], kMaxColumnWidth) + 2, nullptr);
    const lxw_error closing = book.Close();
    // The closing error is kept only when writing succeeded, so the earliest failure wins.
    if (!error) error = closing;
  }
  if (error) {
    QFile::remove(scratch);
    return QStringLiteral("No se pudo escribir el libro de Excel: %1")
        .arg(QString::fromUtf8(lxw_strerror(error)));
  }
  QString reason;
  // The target is touched only here, after a complete write.
  if (!ReplaceFile(scratch, fileName, reason)) {
    QFile::remove(scratch);
    return reason;
  }
  return QString();
}
