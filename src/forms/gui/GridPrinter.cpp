/*
 * Prints a table view's visible columns and every model row as a paged listing. Print opens a
 * painter on the printer and builds a TListingLayout, which measures column widths, one shrink
 * scale, the caption and row heights, and splits the rows into pages. It then paints each page's
 * title, caption row, rows and footer. Preview shows a modal dialog whose paint requests run Print
 * on the dialog's printer. SetupPage turns on full-page mode, so the layout places its own margins
 * on the whole paper rectangle.
 */
#include "forms/gui/GridPrinter.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <vector>

namespace {
// Margin on every side of the paper, in millimetres; mm_ converts it to printer pixels.
constexpr double kMarginMm = 12.7;
// Gap between the footer's bottom edge and the paper's bottom edge, in millimetres.
constexpr double kFooterMm = 6.35;
// Cell padding in points; at 600 dpi, 2 points is 2 * 600 / 72 ≈ 16.7 pixels.
constexpr int kCellPaddingPoints = 2;
const QString kPagePlaceholder = QStringLiteral("[Page # of Pages #]");

struct TPrintColumn {
  int section;
  // Printer pixels before scale_ is applied at paint time.
  double width;  // in table units
};

// One page's rows, [first, last).
struct TPageRows {
  int first;
  int last;
};

// Measures everything once, in the constructor, and then only paints; sizes are printer pixels,
// and table sizes are taken before scale_.
class TListingLayout {
 public:
  TListingLayout(const QTableView& view, QPrinter& printer, const QString& title)
      : view_(view), printer_(printer) {
    const double dpi = printer.resolution();
    // Pixels per millimetre: at 600 dpi, 600 / 25.4 ≈ 23.6.
    mm_ = dpi / 25.4;
    // The whole paper with no margins removed, to match SetupPage's full-page mode.
    paper_ = printer.pageLayout().fullRectPixels(printer.resolution());
    content_ = QRectF(paper_).adjusted(kMarginMm * mm_, kMarginMm * mm_, -kMarginMm * mm_, -kMarginMm * mm_);
    font_ = view.font();
    headerFont_ = font_;
    headerFont_.setBold(true);
    titleFont_ = font_;
    titleFont_.setBold(true);
    titleFont_.setPointSizeF(font_.pointSizeF() * 1.5);
    padding_ = kCellPaddingPoints * dpi / 72.0;

    const QHeaderView* header = view.horizontalHeader();
    // Converts on-screen section widths to printer pixels: a 100 px column on a 96 dpi screen
    // becomes 100 * 600 / 96 = 625 px at 600 dpi.
    const double toPrinter = dpi / view.logicalDpiX();
    double total = 0;
    // Walks visual positions so the printed order matches the view's order; hidden sections are
    // skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
      const int section = header->logicalIndex(visual);
      if (header->isSectionHidden(section)) continue;
      columns_.push_back({section, header->sectionSize(section) * toPrinter});
      total += columns_.back().width;
    }
    // Shrinks only: a 6000 px table in 4500 px of content gives 0.75, and a narrower table keeps
    // 1.0 instead of being stretched.
    scale_ = total > content_.width() ? content_.width() / total : 1.0;
    // Measured at the unscaled width because the title is painted outside the scaled transform;
    // the factor 1.6 leaves a gap below it.
    titleHeight_ = title.isEmpty() ? 0 : TextHeight(titleFont_, title, content_.width()) * 1.6;
    headerHeight_ = RowHeight(headerFont_, [&](const TPrintColumn& c) { return Caption(c.section); });
    // Needs scale_, titleHeight_ and headerHeight_, so it must run last.
    Paginate();
  }

  int PageCount() const { return static_cast<int>(pages_.size()); }

  void PaintPage(QPainter& painter, int page, const QString& title) const {
    double y = content_.top();
    // The title appears only on the first page, which is why room() subtracts it only for page 0.
    if (page == 0 && !title.isEmpty()) {
      painter.setFont(titleFont_);
      painter.drawText(QRectF(content_.left(), y, content_.width(), titleHeight_),
                       Qt::AlignLeft | Qt::AlignTop, title);
      y += titleHeight_;
    }
    // Save and restore keep the translate and scale from reaching the footer, which is painted in
    // page coordinates.
    painter.save();
    painter.translate(content_.left(), y);
    painter.scale(scale_, scale_);
    // A zero-width cosmetic pen keeps grid lines one device pixel wide at any scale.
    painter.setPen(QPen(QColor(160, 160, 160), 0));
    double rowTop = 0;
    PaintRow(painter, rowTop, headerHeight_, headerFont_, QColor(210, 210, 210),
             [&](const TPrintColumn& c) { return Caption(c.section); });
    rowTop += headerHeight_;
    for (int row = pages_[page].first; row < pages_[page].last; ++row) {
      PaintRow(painter, rowTop, rowHeights_[row], font_, QColor(Qt::white),
               [&](const TPrintColumn& c) { return CellText(row, c.section); });
      rowTop += rowHeights_[row];
    }
    painter.restore();
  }

  void PaintFooter(QPainter& painter, const std::array<QString, 3>& parts, int page) const {
    painter.setFont(font_);
    painter.setPen(Qt::black);
    const double height = QFontMetricsF(font_, &printer_).height();
    // The band hangs from the paper's bottom edge, not from content_, so it sits inside the bottom
    // margin.
    const QRectF band(content_.left(), paper_.height() - kFooterMm * mm_ - height, content_.width(), height);
    const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int part = 0; part < 3; ++part) {
      QString text = parts[part];
      // Pages are shown one-based: the third of five pages reads "3 de 5".
      text.replace(kPagePlaceholder, QStringLiteral("%1 de %2").arg(page + 1).arg(PageCount()));
      painter.drawText(band, align[part] | Qt::AlignBottom, text);
    }
  }

 private:
  QString Caption(int section) const {
    return view_.model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
  }

  QString CellText(int row, int section) const {
    const QModelIndex index = view_.model()->index(row, section);
    const QVariant value = index.data(Qt::DisplayRole);
    // Text from a styled delegate's displayText is formatted the way the view formats it; other
    // delegates fall back to the raw value's string.
    if (const auto* delegate = qobject_cast<const QStyledItemDelegate*>(view_.itemDelegateForIndex(index)))
      return delegate->displayText(value, view_.locale());
    return value.toString();
  }

  double TextHeight(const QFont& font, const QString& text, double width) const {
    const QFontMetricsF metrics(font, &printer_);
    // The huge height lets word wrap alone decide the height; a width of at least 1 keeps padding
    // wider than its column from giving a non-positive width.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(1.0, width), 1e9),
                                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    // Empty text still takes one line.
    return std::max(bounds.height(), metrics.height());
  }

  template <class TText>
  double RowHeight(const QFont& font, TText text) const {
    double height = 0;
    for (const TPrintColumn& c : columns_)
      height = std::max(height, TextHeight(font, text(c), c.width - 2 * padding_));
    return height + 2 * padding_;
  }

  template <class TText>
  void PaintRow(QPainter& painter, double top, double height, const QFont& font, const QColor& fill,
                TText text) const {
    painter.setFont(font);
    double left = 0;
    for (const TPrintColumn& c : columns_) {
      const QRectF cell(left, top, c.width, height);
      // The fill is painted first and the grey border over it; text is drawn in black and the grey
      // pen is restored for the next border.
      painter.fillRect(cell, fill);
      painter.drawRect(cell);
      painter.save();
      painter.setPen(Qt::black);
      painter.drawText(cell.adjusted(padding_, padding_, -padding_, -padding_),
                       Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text(c));
      painter.restore();
      left += c.width;
    }
  }

  void Paginate() {
    const QAbstractItemModel* model = view_.model();
    // Without a model there are no rows, but the loop below still makes one page.
    const int rows = model ? model->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
      rowHeights_.push_back(
          RowHeight(font_, [&](const TPrintColumn& c) { return CellText(row, c.section); }));
    // Room for rows on a page, in table units: the content less the title (first page) and the captions.
    auto room = [&](int page) {
      // Dividing by scale_ converts page pixels to table units: content 6000, title 200 and scale
      // 0.75 leave (6000 - 200) / 0.75 - 100 ≈ 7633 under a 100-unit caption row.
      return (content_.height() - (page == 0 ? titleHeight_ : 0)) / scale_ - headerHeight_;
    };
    int first = 0;
    // pages_.empty() gives an empty table one page with just the captions.
    while (first < rows || pages_.empty()) {
      const int page = static_cast<int>(pages_.size());
      double used = 0;
      int last = first;
      // At least one row per page, so a row taller than a page cannot stop the listing.
      while (last < rows && (last == first || used + rowHeights_[last] <= room(page)))
        used += rowHeights_[last++];
      pages_.push_back({first, last});
      first = last;
    }
  }

  // Held by reference, so the view and printer must outlive the layout, as they do inside Print.
  const QTableView& view_;
  QPrinter& printer_;
  double mm_ = 1;
  QRect paper_;
  QRectF content_;
  QFont font_, headerFont_, titleFont_;
  double padding_ = 0;
  double scale_ = 1;
  double titleHeight_ = 0;
  double headerHeight_ = 0;
  std::vector<TPrintColumn> columns_;
  std::vector<double> rowHeights_;
  std::vector<TPageRows> pages_;
};
}  // namespace

// Print dereferences view_ unchecked, so the view must be set when printing.
TGridPrinter::TGridPrinter(QTableView* view, QObject* parent) : QObject(parent), view_(view) {}

void TGridPrinter::SetupPage(QPrinter& printer) {
  // These margins equal kMarginMm, but in full-page mode the painter's origin is the paper corner
  // and TListingLayout applies the margins itself.
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                    QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                    QPageLayout::Millimeter));
  printer.setFullPage(true);
}

int TGridPrinter::Print(QPrinter& printer) const {
  QPainter painter;
  // Answers 0 pages when the painter cannot start on the printer.
  if (!painter.begin(&printer)) return 0;
  // Rebuilt on every call, so model or title changes since the last print are measured again.
  const TListingLayout layout(*view_, printer, title_);
  for (int page = 0; page < layout.PageCount(); ++page) {
    // A new page is started only between pages, never before the first.
    if (page > 0) printer.newPage();
    layout.PaintPage(painter, page, title_);
    layout.PaintFooter(painter, footers_, page);
  }
  painter.end();
  return layout.PageCount();
}

void TGridPrinter::Preview(QWidget* parent) const {
  QPrinter printer(QPrinter::HighResolution);
  SetupPage(printer);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setObjectName(QStringLiteral("GridPrinterPreview"));
  preview.setWindowTitle(title_);
  // The dialog is the connection's context, so it ends with the dialog; each repaint, for example
  // after a page change in the dialog, reprints on the dialog's printer.
  connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
          [this](QPrinter* target) { Print(*target); });
  preview.exec();
}
