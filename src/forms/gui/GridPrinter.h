#pragma once
// TGridPrinter: the printable listing of a grid (the print component with its one report link): the
// view's visible columns in their order, with their captions and proportional widths, and every row of
// its model, on Letter paper with 12.7 mm margins, shrunk to the page width when wider. The title heads
// the first page; each page repeats the column captions and carries a footer in three parts (left,
// centre, right) 6.35 mm above the paper's edge. "[Page # of Pages #]" in a footer part becomes
// "N de M".
#include <QObject>
#include <QString>
#include <array>

class QPrinter;
class QTableView;
class QWidget;

class TGridPrinter : public QObject {
  Q_OBJECT
 public:
  enum TFooterPart { kFooterLeft, kFooterCenter, kFooterRight };

  explicit TGridPrinter(QTableView* view, QObject* parent = nullptr);

  QString ReportTitle() const { return title_; }
  void SetReportTitle(const QString& title) { title_ = title; }
  QString Footer(TFooterPart part) const { return footers_[part]; }
  void SetFooter(TFooterPart part, const QString& text) { footers_[part] = text; }
  void ClearFooters() { footers_ = {}; }

  // Letter paper, 12.7 mm margins; the listing places everything itself on the full page.
  static void SetupPage(QPrinter& printer);
  // Prints the listing on printer (set up with SetupPage); answers the number of pages.
  int Print(QPrinter& printer) const;
  // The print preview, modal; the person prints from it.
  void Preview(QWidget* parent) const;

 private:
  QTableView* view_;
  QString title_;
  std::array<QString, 3> footers_;
};
