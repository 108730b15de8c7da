/*
 * Drives the catalogue form's outputs end to end and checks the files they produce with outside
 * tools. The Excel export is read back through Python's openpyxl, and the printed listing is
 * rendered to PDF and inspected with pdfinfo and pdftotext. Dialogs are answered through
 * Recorder(), whose queued save-file answers stand in for the user's choice, and modal_ handles
 * the print preview. The tests check captions, cell types and formats, file naming, page size,
 * page count and footers, and that no row is lost or repeated across pages.
 */
#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>

#include "CatalogFixture.h"
#include "QtPrinters.h"
#include "db/QueryRowsModel.h"
#include "forms/GridExport.h"
#include "forms/gui/EstacionFrm.h"
#include "forms/gui/EstacionesCatalogFrm.h"
#include "forms/gui/GridPrinter.h"
#include "support/IniFile.h"

namespace {
// Every cell of the first sheet as openpyxl reads it: values (dates in ISO form) and number formats.
QJsonObject ReadWorkbook(const QString& file) {
  // The script prints one JSON object with the sheet title, every row's values and every row's
  // number formats; the workbook path is its only argument.
  const QString script = QStringLiteral(
      "import json, sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "value = lambda v: v.isoformat() if hasattr(v, 'isoformat') else v\n"
      "print(json.dumps({'sheet': ws.title,\n"
      "  'rows': [[value(c.value) for c in row] for row in ws.iter_rows()],\n"
      "  'formats': [[c.number_format for c in row] for row in ws.iter_rows()]}))\n");
  QString out, err;
  // openpyxl comes from Debian's package, which serves Debian's own python3 (another one may come first
  // in PATH).
  const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                             ? QStringLiteral("/usr/bin/python3")
                             : QStringLiteral("python3");
  const int code = TestEnv::Run(python, {QStringLiteral("-c"), script, file}, &out, &err);
  // On a failed run the output is not JSON, so the returned object is empty and the later checks
  // fail as well.
  EXPECT_EQ(code, 0) << err.toStdString();
  return QJsonDocument::fromJson(out.toUtf8()).object();
}

QString PdfText(const QString& pdf, int page) {
  QString out;
  // Extracts one page at a time. -layout keeps the columns in place so the parts of a line can be
  // compared by offset, and "-" sends the text to standard output.
  TestEnv::Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                QStringLiteral("-layout"), pdf, QStringLiteral("-")},
               &out);
  return out;
}

QString PdfInfo(const QString& pdf) {
  QString out;
  // Its output carries the page count and page size that the listing test checks.
  TestEnv::Run(QStringLiteral("pdfinfo"), {pdf}, &out);
  return out;
}
}  // namespace

class CatalogOutput : public TCatalogTest {};

TEST_F(CatalogOutput, ExportWritesAWorkbookWithTheVisibleColumnsCellByCell) {
  AddStation(QStringLiteral("Radio Uno"), QStringLiteral("10.0.0.1"), QStringLiteral("/grab/uno"),
             QStringLiteral("/sal/"));
  AddStation(QStringLiteral("Estéreo \"Dos\""), QStringLiteral("cabina-2"), QStringLiteral("/srv/O'Brien/"));
  auto catalog = TFrmCatalog::CreateCatalog<TFrmEstacionesCatalog>(&TfrmEstacion::Class());
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("export"));
  // The answer ends in .txt; the export must replace that suffix with .xlsx.
  Recorder().saveFileAnswers = {folder + QStringLiteral("/listado.txt")};
  catalog->actExportToExcel()->trigger();
  EXPECT_EQ(Recorder().questions, QStringList{QStringLiteral("Exporta reporte a Excel")});
  ASSERT_EQ(Recorder().saveFileRequests.size(), 1u);
  EXPECT_EQ(Recorder().saveFileRequests[0].filter, QStringLiteral("Archivos de Excel (*.xlsx)"));
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Information);
  EXPECT_EQ(Recorder().messages[0].text,
            QStringLiteral("El reporte fue generado en el archivo:\r\n") +
                QDir::toNativeSeparators(folder + QStringLiteral("/listado.xlsx")));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/listado.txt")));
  // Hidden files are listed too, so a leftover temporary file would show up here.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("listado.xlsx")})
      << "no temporary file is left";
  const QJsonObject book = ReadWorkbook(folder + QStringLiteral("/listado.xlsx"));
  EXPECT_EQ(book[QStringLiteral("sheet")].toString(), QStringLiteral("Estaciones"));
  // The ID column is not among the visible columns, so each row starts with the name. The first
  // station's recordings folder was given without a trailing slash and is expected back with one.
  // The second station has no output path, which arrives as a null cell.
  const QJsonArray expected{QJsonArray{QStringLiteral("Estación"), QStringLiteral("Computadora/Ruta"),
                                       QStringLiteral("Ruta Oyentor"), QStringLiteral("Ruta Guardar")},
                            QJsonArray{QStringLiteral("Radio Uno"), QStringLiteral("10.0.0.1"),
                                       QStringLiteral("/grab/uno/"), QStringLiteral("/sal/")},
                            QJsonArray{QStringLiteral("Estéreo \"Dos\""), QStringLiteral("cabina-2"),
                                       QStringLiteral("/srv/O'Brien/"), QJsonValue()}};
  EXPECT_EQ(book[QStringLiteral("rows")].toArray(), expected);

  // A cancelled dialog exports nothing and says nothing.
  Recorder().Clear();
  catalog->actExportToExcel()->trigger();
  EXPECT_TRUE(Recorder().messages.empty());
  // Only the workbook from the first export remains.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(CatalogOutput, ExportKeepsNumbersAndDatesAsSuch) {
  // One active row priced 1234.5, so the data row can be checked as a number rather than as text.
  AddArticulo(QStringLiteral("Tornillo"), QStringLiteral("T-01"), 1234.5, 1);
  articulo_.similarNames = false;
  auto catalog = TFrmCatalog::CreateCatalog<TFrmCatalogGrid>(&articulo_);
  const QString file = TestEnv::NewTempFolder(QStringLiteral("export")) + QStringLiteral("/articulos");
  Recorder().saveFileAnswers = {file};
  catalog->actExportToExcel()->trigger();
  // The answer had no suffix, so .xlsx is appended to it.
  const QJsonObject book = ReadWorkbook(file + QStringLiteral(".xlsx"));
  const QJsonArray rows = book[QStringLiteral("rows")].toArray();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].toArray(),
            (QJsonArray{QStringLiteral("Artículo"), QStringLiteral("Clave"), QStringLiteral("Precio"),
                        QStringLiteral("Alta"), QStringLiteral("Activo")}));
  EXPECT_EQ(rows[1].toArray(), (QJsonArray{QStringLiteral("Tornillo"), QStringLiteral("T-01"), 1234.5,
                                           QStringLiteral("2024-03-05T00:00:00"), 1}));
  // Formats of the data row (index 1, after the captions) for the price column and the date
  // column.
  const QJsonArray formats = book[QStringLiteral("formats")].toArray()[1].toArray();
  EXPECT_EQ(formats[2].toString(), QStringLiteral("#,##0.00"));
  EXPECT_EQ(formats[3].toString(), QStringLiteral("dd/mm/yyyy"));
  // A sheet name the format refuses leaves the sheet its default name; the workbook is still written.
  const QString odd = file + QStringLiteral("-hoja.xlsx");
  // Exports only column 0, captioned ID; an empty returned string means success. Sheet names in
  // the xlsx format may not contain ':' or '/', so the given name is rejected.
  ASSERT_EQ(ExportToXlsx(*catalog->dsCatalog(), {{0, QStringLiteral("ID")}}, odd,
                         QStringLiteral("Ventas: 2024/03")),
            QString());
  EXPECT_EQ(ReadWorkbook(odd)[QStringLiteral("sheet")].toString(), QStringLiteral("Sheet1"));
  // Only the file name's last suffix changes. Dots in folder names are left alone, and a name
  // without a suffix gets one appended.
  EXPECT_EQ(WithXlsxExtension(QStringLiteral("/a/b.c/listado.v1.txt")),
            QStringLiteral("/a/b.c/listado.v1.xlsx"));
  EXPECT_EQ(WithXlsxExtension(QStringLiteral("/a/b.c/listado")), QStringLiteral("/a/b.c/listado.xlsx"));
}

TEST_F(CatalogOutput, ListingPrintsEveryRowOnLetterPagesWithTheirFooters) {
  // The left footer shows this web address, read from the CONFIG section of the INI file.
  ASSERT_TRUE(TIniFile(GetIniFileName())
                  .WriteString(QStringLiteral("CONFIG"), QStringLiteral("DireccionWeb"),
                               QStringLiteral("radio.example/clarigos")));
  // Enough rows, with long paths, to run over several pages.
  constexpr int kStations = 70;
  // Names are zero-padded to three digits so that no name is contained in another. "Estación 1"
  // would also match inside "Estación 10", but "Estación 001" matches only itself, which keeps the
  // count check below exact.
  for (int n = 1; n <= kStations; ++n)
    AddStation(QStringLiteral("Estación %1").arg(n, 3, 10, QChar(u'0')), QStringLiteral("cabina-%1").arg(n),
               QStringLiteral("/srv/grabaciones/estacion-%1/con/una/ruta/larga/").arg(n),
               QStringLiteral("/srv/clarigos/"));
  auto catalog = TFrmCatalog::CreateCatalog<TFrmEstacionesCatalog>(&TfrmEstacion::Class());
  catalog->show();
  // The title and footers are only checked after this call, which prepares the grid printer from
  // the catalogue.
  catalog->PreparePrint();
  EXPECT_EQ(catalog->GridPrinter()->ReportTitle(), QStringLiteral("Catálogo de Estaciones"));
  const QString pdf = TestEnv::NewTempFolder(QStringLiteral("listado")) + QStringLiteral("/listado.pdf");
  int pages = 0;
  {
    // The printer lives only in this block, so it is gone before the tools read the file.
    QPrinter printer(QPrinter::HighResolution);
    TGridPrinter::SetupPage(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    pages = catalog->GridPrinter()->Print(printer);
  }
  ASSERT_GT(pages, 1);
  const QString info = PdfInfo(pdf);
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
      << info.toStdString();
  // 612 by 792 points is US Letter, the size SetupPage is expected to select.
  EXPECT_TRUE(info.contains(QStringLiteral("612 x 792 pts (letter)"))) << info.toStdString();
  const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  QString all;
  for (int page = 1; page <= pages; ++page) {
    const QString text = PdfText(pdf, page);
    EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(page).arg(pages))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Impreso el ") + today));
    EXPECT_TRUE(text.contains(QStringLiteral("radio.example/clarigos")));
    EXPECT_TRUE(text.contains(QStringLiteral("Computadora/Ruta"))) << "each page repeats the captions";
    // The report title is printed on the first page only.
    EXPECT_EQ(text.contains(QStringLiteral("Catálogo de Estaciones")), page == 1);
    // The footer's parts share its line: the address at the left, the page number at the right.
    const QString footer = text.split(u'\n').filter(QStringLiteral("Impreso el")).value(0);
    EXPECT_LT(footer.indexOf(QStringLiteral("radio.example")), footer.indexOf(QStringLiteral("Impreso el")));
    EXPECT_LT(footer.indexOf(QStringLiteral("Impreso el")), footer.indexOf(QStringLiteral("Página")));
    all += text;
  }
  // Each station appears exactly once in the whole text, so page breaks neither drop nor repeat a
  // row.
  for (int n = 1; n <= kStations; ++n)
    EXPECT_EQ(all.count(QStringLiteral("Estación %1").arg(n, 3, 10, QChar(u'0'))), 1) << n;

  // The preview lays out the same pages.
  modal_.OnNext<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
    auto* widget = preview.findChild<QPrintPreviewWidget*>();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->pageCount(), pages);
    const QString shots = qEnvironmentVariable("CLARIGOS_SCREENSHOT_DIR");
    if (!shots.isEmpty()) preview.grab().save(shots + QStringLiteral("/ListadoPreview.png"));
    preview.reject();
  });
  catalog->actImprimir()->trigger();
  // Shows that the preview dialog was actually opened.
  EXPECT_TRUE(modal_.Ran());
}

TEST_F(CatalogOutput, ShortListingIsOnePageAndAnEmptyFooterAddressShowsNothing) {
  AddStation(QStringLiteral("Radio Uno"));
  auto catalog = TFrmCatalog::CreateCatalog<TFrmEstacionesCatalog>(&TfrmEstacion::Class());
  catalog->PreparePrint();
  // No address was written to the INI file here, so the left footer is empty.
  EXPECT_EQ(catalog->GridPrinter()->Footer(TGridPrinter::kFooterLeft), QString());
  const QString pdf = TestEnv::NewTempFolder(QStringLiteral("listado")) + QStringLiteral("/uno.pdf");
  QPrinter printer(QPrinter::HighResolution);
  TGridPrinter::SetupPage(printer);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  EXPECT_EQ(catalog->GridPrinter()->Print(printer), 1);
}
