#include "proof/Certificate.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "proof/Manifest.h"
#include "support/ProgramInfo.h"
#include "support/SafeReplace.h"

namespace {
constexpr int kResolution = 300;  // dots per inch of the page
constexpr double kMarginMm = 15;
const QStringList kColumns{QStringLiteral("Fecha y hora"), QStringLiteral("Clave"),
                           QStringLiteral("Título"),       QStringLiteral("Anunciante / descripción"),
                           QStringLiteral("Duración"),     QStringLiteral("Archivo"),
                           QStringLiteral("Verificación")};
const QList<int> kColumnPercents{13, 10, 19, 21, 7, 20, 10};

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

QString VerdictText(const TManifestClip& clip) {
  return clip.verification ? NombreVeredicto(clip.verification->veredicto) : QStringLiteral("sin verificar");
}

// Builds the document: the heading, the table of items, the manifest's fingerprint.
class TCertificateText {
 public:
  TCertificateText(QTextDocument& document, double pointPixels) : cursor_(&document), point_(pointPixels) {}

  void Heading(const TManifest& manifest, const QDateTime& issued) {
    QTextCharFormat title = Plain(16);
    title.setFontWeight(QFont::Bold);
    cursor_.insertText(QStringLiteral("Certificado de transmisión"), title);
    Paragraph(8);
    Line(QStringLiteral("Estación: "), manifest.station);
    Line(QStringLiteral("Periodo: "), PeriodText(manifest));
    if (!manifest.key.isEmpty()) Line(QStringLiteral("Clave: "), manifest.key);
    Line(QStringLiteral("Fecha de emisión: "), issued.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    Paragraph(8);
    cursor_.insertText(
        QStringLiteral(
            "Los spots de la tabla se transmitieron en las fechas y horas indicadas según la bitácora "
            "de la estación. Cada uno está respaldado por un clarigo: la grabación del aire desde %1 "
            "segundos antes hasta %1 segundos después del spot, en el archivo indicado.")
            .arg(manifest.margin),
        Plain(9));
    Paragraph(6);
  }

  void Table(const TManifest& manifest) {
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setBorder(0.5 * point_);
    format.setBorderCollapse(true);
    format.setCellPadding(2.5 * point_);
    format.setCellSpacing(0);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> widths;
    for (const int percent : kColumnPercents) widths << QTextLength(QTextLength::PercentageLength, percent);
    format.setColumnWidthConstraints(widths);
    QTextTable* table = cursor_.insertTable(int(manifest.clips.size()) + 1, int(kColumns.size()), format);
    QTextCharFormat header = Plain(8);
    header.setFontWeight(QFont::Bold);
    for (int column = 0; column < kColumns.size(); ++column) {
      QTextTableCell cell = table->cellAt(0, column);
      QTextCharFormat shaded = cell.format();
      shaded.setBackground(QColor(225, 225, 225));
      cell.setFormat(shaded);
      cell.firstCursorPosition().insertText(kColumns[column], header);
    }
    const QTextCharFormat text = Plain(8);
    for (size_t row = 0; row < manifest.clips.size(); ++row) {
      const TManifestClip& clip = manifest.clips[row];
      const QStringList cells{FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), clip.airedStart),
                              clip.key,
                              clip.title,
                              clip.description,
                              LengthText(clip.airedLengthMs),
                              QFileInfo(clip.file).fileName(),
                              VerdictText(clip)};
      for (int column = 0; column < cells.size(); ++column)
        table->cellAt(int(row) + 1, column).firstCursorPosition().insertText(cells[column], text);
    }
    cursor_.movePosition(QTextCursor::End);
  }

  void Fingerprint(const QString& manifestPath, const QString& sha256, int clips) {
    Paragraph(10);
    cursor_.insertText(QStringLiteral("Total de spots: %1").arg(clips), Plain(9));
    Paragraph(4);
    Line(QStringLiteral("Manifiesto: "), QDir::toNativeSeparators(manifestPath));
    QTextCharFormat fixed = Plain(9);
    fixed.setFontFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    QTextCharFormat label = Plain(9);
    label.setFontWeight(QFont::Bold);
    cursor_.insertText(QStringLiteral("SHA-256 del manifiesto: "), label);
    cursor_.insertText(sha256, fixed);
  }

 private:
  QTextCharFormat Plain(double points) const {
    QTextCharFormat format;
    format.setFontPointSize(points);
    return format;
  }
  void Paragraph(double spaceBeforePoints) {
    QTextBlockFormat block;
    block.setTopMargin(spaceBeforePoints * point_);
    cursor_.insertBlock(block);
  }
  void Line(const QString& label, const QString& value) {
    QTextCharFormat bold = Plain(10);
    bold.setFontWeight(QFont::Bold);
    Paragraph(2);
    cursor_.insertText(label, bold);
    cursor_.insertText(value, Plain(10));
  }

  QTextCursor cursor_;
  double point_;  // device pixels per typographic point
};

bool Paint(QPdfWriter& writer, QTextDocument& document, const QString& footerLeft, QString& reason) {
  QPainter painter;
  if (!painter.begin(&writer)) {
    reason = QStringLiteral("no se pudo crear el PDF");
    return false;
  }
  const QRectF area(QPointF(0, 0), writer.pageLayout().paintRectPixels(writer.resolution()).size());
  QFont footerFont = document.defaultFont();
  footerFont.setPointSizeF(8);
  const double footerHeight = 2.5 * QFontMetricsF(footerFont, &writer).height();
  const double bodyHeight = area.height() - footerHeight;
  document.setPageSize(QSizeF(area.width(), bodyHeight));
  const int pages = document.pageCount();
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    painter.save();
    painter.setClipRect(QRectF(0, 0, area.width(), bodyHeight));
    painter.translate(0, -page * bodyHeight);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * bodyHeight, area.width(), bodyHeight);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
    painter.setFont(footerFont);
    const QRectF footer(0, bodyHeight, area.width(), footerHeight);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, footerLeft);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages));
  }
  return painter.end();
}
}  // namespace

bool WriteCertificate(const QString& pdfPath, const TManifest& manifest, const QString& manifestPath,
                      const QString& manifestSha256, QString& reason) {
  const QString temporary = TemporarySiblingName(pdfPath);
  bool written = false;
  {
    QPdfWriter writer(temporary);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                     QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("Certificado de transmisión - %1").arg(manifest.station));
    writer.setCreator(GetProductName() + u' ' + GetProgramVersion());

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&writer);
    document.setDocumentMargin(0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9);
    document.setDefaultFont(font);
    TCertificateText text(document, kResolution / 72.0);
    text.Heading(manifest, QDateTime::currentDateTime());
    text.Table(manifest);
    text.Fingerprint(manifestPath, manifestSha256, int(manifest.clips.size()));
    written = Paint(
        writer, document,
        QStringLiteral("Certificado de transmisión · %1 · %2").arg(manifest.station, PeriodText(manifest)),
        reason);
  }
  if (written && QFileInfo(temporary).size() > 0 && ReplaceFile(temporary, pdfPath, reason)) return true;
  if (written && reason.isEmpty()) reason = QStringLiteral("el PDF quedó vacío");
  QFile::remove(temporary);
  return false;
}
