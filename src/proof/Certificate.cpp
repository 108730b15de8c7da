#include "proof/Certificate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <functional>
#include <vector>

#include "proof/Manifest.h"
#include "proof/TableLayout.h"
#include "support/ProgramInfo.h"
#include "support/SafeReplace.h"

namespace {
constexpr int kResolution = 300;  // dots per inch of the page
constexpr double kMarginMm = 15;
const QStringList kColumns{QStringLiteral("Fecha y hora"), QStringLiteral("Clave"),
                           QStringLiteral("Título"),       QStringLiteral("Anunciante / descripción"),
                           QStringLiteral("Duración"),     QStringLiteral("Archivo"),
                           QStringLiteral("Verificación")};
const QString kMatchColumn = QStringLiteral("Coincide con el audio programado");
// Long texts that wrap: the title, the advertiser and the file name; the others are as wide as they need.
const QList<int> kFlexibleColumns{2, 3, 5};
// Text wraps between words; a path, one long word, wraps anywhere.
constexpr int kWrap = Qt::TextWordWrap;
constexpr int kWrapAnywhere = Qt::TextWrapAnywhere;

QString DateText(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

QString LengthText(long long ms) {
  const long long seconds = RoundSeconds(ms);
  const QString minutesAndSeconds =
      QStringLiteral("%1:%2").arg(seconds / 60 % 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
  return seconds >= 3600
             ? QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutesAndSeconds.rightJustified(5, u'0'))
             : minutesAndSeconds;
}

QString PeriodText(const TManifest& manifest) {
  return manifest.from == manifest.to
             ? QStringLiteral("del %1").arg(DateText(manifest.from))
             : QStringLiteral("del %1 al %2").arg(DateText(manifest.from), DateText(manifest.to));
}

QString SecondsText(int seconds) {
  return seconds == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(seconds);
}

// What the certificate attests, in words that hold for the batch's margin (none, or negative: the clips
// then hold only part of each spot) and its verdicts.
QString Statement(const TManifest& manifest) {
  const int margin = manifest.margin;
  QString clip;
  if (margin > 0)
    clip = QStringLiteral("la grabación del aire desde %1 antes hasta %1 después del spot")
               .arg(SecondsText(margin));
  else if (margin == 0)
    clip = QStringLiteral("la grabación del aire del spot, de su inicio a su fin, sin margen");
  else
    clip = QStringLiteral(
               "la grabación del aire desde %1 después del inicio del spot hasta %1 antes de su fin, "
               "que no contiene el spot completo")
               .arg(SecondsText(-margin));
  QString text = QStringLiteral(
                     "Los spots de la tabla se transmitieron en las fechas y horas indicadas según la "
                     "bitácora de la estación. Cada uno tiene su clarigo: %1, en el archivo indicado.")
                     .arg(clip);
  const auto failed = std::count_if(manifest.clips.begin(), manifest.clips.end(), [](const TManifestClip& c) {
    return c.verification && !c.verification->Passed();
  });
  if (failed > 0)
    text +=
        QStringLiteral(" Solo los clarigos cuya verificación es \"ok\" respaldan su spot; %1 no la pasaron.")
            .arg(failed);
  if (manifest.matched) {
    text += QStringLiteral(
        " Cada clarigo se comparó con el audio del anuncio programado: \"sí\" indica que el anuncio completo "
        "está en el clarigo, seguido de los segundos entre la hora de la bitácora y la hora en que se "
        "escuchó.");
    const auto unmatched = std::count_if(manifest.clips.begin(), manifest.clips.end(),
                                         [](const TManifestClip& c) { return c.match && c.match->Failed(); });
    if (unmatched > 0) text += QStringLiteral(" %1 no coinciden con su audio programado.").arg(unmatched);
  }
  return text;
}

QStringList Columns(const TManifest& manifest) {
  return manifest.matched ? kColumns + QStringList{kMatchColumn} : kColumns;
}

QString VerdictText(const TManifestClip& clip) {
  return clip.verification ? VerdictName(clip.verification->verdict) : QStringLiteral("sin verificar");
}

// "sí" or the verdict, and how far the spot was heard from its logged start.
QString MatchText(const TManifestClip& clip) {
  return clip.match ? MatchSummary(*clip.match) : QStringLiteral("sin comparar");
}

QStringList RowCells(const TManifest& manifest, const TManifestClip& clip) {
  QStringList cells{FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), clip.airedStart),
                    clip.key,
                    clip.title,
                    clip.description,
                    LengthText(clip.airedLengthMs),
                    QFileInfo(clip.file).fileName(),
                    VerdictText(clip)};
  if (manifest.matched) cells << MatchText(clip);
  return cells;
}

// A font of the given size. Ligatures are off (a tiny letter spacing turns them off), so that the text
// copied or searched in the PDF reads as written ("fi", not one ligature glyph).
QFont Font(double points, bool bold = false, bool fixed = false) {
  QFont font(fixed ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
  font.setStyleHint(fixed ? QFont::Monospace : QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
  return font;
}

// Lays the certificate out page by page. Run once without a painter to count the pages, then with one
// to draw them: both runs break the pages at the same places.
class TCertificatePages {
 public:
  TCertificatePages(QPdfWriter& writer, const TManifest& manifest, const QString& manifestPath,
                    const QString& sha256)
      : writer_(writer), manifest_(manifest), manifestPath_(manifestPath), sha256_(sha256) {
    const QRectF paint = writer.pageLayout().paintRectPixels(writer.resolution());
    width_ = paint.width();
    point_ = writer.resolution() / 72.0;
    footerHeight_ = 2.5 * QFontMetricsF(Font(8), &writer_).height();
    bodyHeight_ = paint.height() - footerHeight_;
    padding_ = 2.5 * point_;
    FitColumnsToContent();
  }

  int Pages() const { return page_; }

  void Run(QPainter* painter, int pages) {
    painter_ = painter;
    pages_ = pages;
    page_ = 1;
    y_ = 0;
    Heading();
    Table();
    Fingerprint();
    Footer();
  }

 private:
  // Text in a box of the given width at the current line; the height it takes.
  double Height(const QString& text, const QFont& font, double width, int wrap = kWrap) const {
    return QFontMetricsF(font, &writer_).boundingRect(QRectF(0, 0, width, 1e6), wrap, text).height();
  }
  void Draw(const QRectF& box, const QString& text, const QFont& font, int wrap = kWrap) {
    if (!painter_) return;
    painter_->setFont(font);
    painter_->drawText(box, wrap, text);
  }
  // A paragraph of the body, on the next page when it does not fit on this one.
  void Paragraph(const QString& text, const QFont& font, double spaceBeforePoints) {
    const double height = Height(text, font, width_);
    y_ += spaceBeforePoints * point_;
    if (y_ + height > bodyHeight_) NewPage();
    Draw(QRectF(0, y_, width_, height), text, font);
    y_ += height;
  }
  double LabelledHeight(const QString& label, const QString& value, double size, bool fixedValue = false,
                        int wrap = kWrap) const {
    const QFont bold = Font(size, true);
    const double labelWidth = QFontMetricsF(bold, &writer_).horizontalAdvance(label);
    return std::max(Height(label, bold, width_),
                    Height(value, Font(size, false, fixedValue), width_ - labelWidth, wrap));
  }
  void Labelled(const QString& label, const QString& value, double size, bool fixedValue = false,
                int wrap = kWrap) {
    const QFont bold = Font(size, true);
    const double labelWidth = QFontMetricsF(bold, &writer_).horizontalAdvance(label);
    const QFont valueFont = Font(size, false, fixedValue);
    const double height = LabelledHeight(label, value, size, fixedValue, wrap);
    y_ += 2 * point_;
    if (y_ + height > bodyHeight_) NewPage();
    Draw(QRectF(0, y_, labelWidth, height), label, bold);
    Draw(QRectF(labelWidth, y_, width_ - labelWidth, height), value, valueFont, wrap);
    y_ += height;
  }

  void Heading() {
    Paragraph(QStringLiteral("Certificado de transmisión"), Font(16, true), 0);
    y_ += 6 * point_;
    Labelled(QStringLiteral("Estación: "), manifest_.station, 10);
    Labelled(QStringLiteral("Periodo: "), PeriodText(manifest_), 10);
    if (!manifest_.key.isEmpty()) Labelled(QStringLiteral("Clave: "), manifest_.key, 10);
    Labelled(QStringLiteral("Fecha de emisión: "),
             QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")), 10);
    Paragraph(Statement(manifest_), Font(9), 8);
    y_ += 6 * point_;
  }

  // Each column as wide as its widest cell where the page allows; the long texts share what is left. The
  // match column's long header wraps between its words rather than widen a column of short cells.
  void FitColumnsToContent() {
    const QStringList columns = Columns(manifest_);
    std::vector<TColumnNeed> needs(size_t(columns.size()));
    auto need = [&](const QStringList& cells, const QFont& font, bool header) {
      const QFontMetricsF metrics(font, &writer_);
      for (int column = 0; column < cells.size(); ++column) {
        const bool wraps = header && column >= kColumns.size();
        const QStringList parts = wraps ? cells[column].split(u' ') : QStringList{cells[column]};
        for (const QString& part : parts)
          needs[size_t(column)].natural = std::max(needs[size_t(column)].natural,
                                                   metrics.horizontalAdvance(part) + 2 * padding_ + point_);
      }
    };
    need(columns, Font(8, true), true);
    for (const TManifestClip& clip : manifest_.clips) need(RowCells(manifest_, clip), Font(8), false);
    for (const int column : kFlexibleColumns) needs[size_t(column)].flexible = true;
    widths_ = FitColumns(needs, width_);
  }
  // Every cell in the lines that fit its column, broken at spaces and at a file name's separators first.
  QStringList CellLines(const QStringList& cells, const QFont& font) const {
    const QFontMetricsF metrics(font, &writer_);
    const auto advance = [&](const QString& text) { return metrics.horizontalAdvance(text); };
    QStringList lines;
    for (int column = 0; column < cells.size(); ++column)
      lines << BreakIntoLines(cells[column], ColumnWidth(column) - 2 * padding_, advance).join(u'\n');
    return lines;
  }
  // One table row, its cells already in lines; the row is as tall as its tallest cell.
  double RowHeight(const QStringList& cells, const QFont& font) const {
    double height = 0;
    for (int column = 0; column < cells.size(); ++column)
      height = std::max(height, Height(cells[column], font, ColumnWidth(column) - 2 * padding_, 0));
    return height + 2 * padding_;
  }
  void DrawRow(const QStringList& cells, const QFont& font, double height, bool shaded) {
    if (painter_) {
      painter_->setPen(QPen(Qt::black, 0.5 * point_));
      painter_->setBrush(shaded ? QBrush(QColor(225, 225, 225)) : QBrush(Qt::NoBrush));
      double x = 0;
      for (int column = 0; column < cells.size(); ++column) {
        painter_->drawRect(QRectF(x, y_, ColumnWidth(column), height));
        x += ColumnWidth(column);
      }
    }
    double x = 0;
    for (int column = 0; column < cells.size(); ++column) {
      Draw(QRectF(x + padding_, y_ + padding_, ColumnWidth(column) - 2 * padding_, height - 2 * padding_),
           cells[column], font, 0);
      x += ColumnWidth(column);
    }
    y_ += height;
  }
  void HeaderRow() {
    const QFont bold = Font(8, true);
    const QStringList header = CellLines(Columns(manifest_), bold);
    DrawRow(header, bold, RowHeight(header, bold), true);
  }
  void Table() {
    const QFont text = Font(8);
    const double headerHeight = RowHeight(CellLines(Columns(manifest_), Font(8, true)), Font(8, true));
    if (y_ + headerHeight * 2 > bodyHeight_) NewPage();
    HeaderRow();
    double rowsTop = y_;  // where this page's rows begin
    for (size_t row = 0; row < manifest_.clips.size(); ++row) {
      const QStringList cells = CellLines(RowCells(manifest_, manifest_.clips[row]), text);
      const double height = RowHeight(cells, text);
      // The last row goes with the closing lines: a page never holds them alone.
      const bool last = row + 1 == manifest_.clips.size();
      if (y_ + height > bodyHeight_ ||
          (last && y_ > rowsTop && y_ + height + FingerprintHeight() > bodyHeight_)) {
        NewPage();
        HeaderRow();
        rowsTop = y_;
      }
      DrawRow(cells, text, height, false);
    }
  }

  QString TotalText() const { return QStringLiteral("Total de spots: %1").arg(manifest_.clips.size()); }
  QString ManifestText() const { return QDir::toNativeSeparators(manifestPath_); }
  double FingerprintHeight() const {
    return (10 + 2 + 2) * point_ + Height(TotalText(), Font(9), width_) +
           LabelledHeight(QStringLiteral("Manifiesto: "), ManifestText(), 9, false, kWrapAnywhere) +
           LabelledHeight(QStringLiteral("SHA-256 del manifiesto: "), sha256_, 9, true);
  }
  // The closing lines stay together.
  void Fingerprint() {
    if (y_ + FingerprintHeight() > bodyHeight_) NewPage();
    Paragraph(TotalText(), Font(9), 10);
    Labelled(QStringLiteral("Manifiesto: "), ManifestText(), 9, false, kWrapAnywhere);
    Labelled(QStringLiteral("SHA-256 del manifiesto: "), sha256_, 9, true);
  }

  void Footer() {
    if (!painter_) return;
    const QRectF footer(0, bodyHeight_, width_, footerHeight_);
    painter_->setFont(Font(8));
    painter_->drawText(
        footer, Qt::AlignLeft | Qt::AlignBottom,
        QStringLiteral("Certificado de transmisión · %1 · %2").arg(manifest_.station, PeriodText(manifest_)));
    painter_->drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                       QStringLiteral("Página %1 de %2").arg(page_).arg(pages_));
  }

  void NewPage() {
    Footer();
    if (painter_) writer_.newPage();
    ++page_;
    y_ = 0;
  }

  double ColumnWidth(int column) const { return widths_[size_t(column)]; }

  QPdfWriter& writer_;
  const TManifest& manifest_;
  const QString& manifestPath_;
  const QString& sha256_;
  QPainter* painter_ = nullptr;
  double width_ = 0;
  double point_ = 1;  // device pixels per typographic point
  double footerHeight_ = 0;
  double bodyHeight_ = 0;
  double padding_ = 0;
  std::vector<double> widths_;
  int page_ = 1;
  int pages_ = 1;
  double y_ = 0;
};
}  // namespace

bool WriteCertificate(const QString& pdfPath, const TManifest& manifest, const QString& manifestPath,
                      const QString& manifestSha256, bool replace, QString& reason) {
  const QString temporary = TemporarySiblingName(pdfPath);
  bool written = false;
  {
    // Opened here rather than by the PDF writer, which tells nothing of why a file could not be made.
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly)) {
      reason = file.errorString();
      return false;
    }
    QPdfWriter writer(&file);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("Certificado de transmisión - %1").arg(manifest.station));
    writer.setCreator(GetProductName() + u' ' + GetProgramVersion());
    TCertificatePages pages(writer, manifest, manifestPath, manifestSha256);
    pages.Run(nullptr, 1);
    QPainter painter;
    if (painter.begin(&writer)) {
      pages.Run(&painter, pages.Pages());
      written = painter.end();
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
      written = false;
      reason = file.errorString();
    } else if (!written) {
      reason = QStringLiteral("no se pudo crear el PDF");
    }
  }
  if (written && QFileInfo(temporary).size() > 0 &&
      (replace ? ReplaceFile(temporary, pdfPath, reason) : PlaceNewFile(temporary, pdfPath, reason)))
    return true;
  if (written && reason.isEmpty()) reason = QStringLiteral("el PDF quedó vacío");
  QFile::remove(temporary);
  return false;
}
