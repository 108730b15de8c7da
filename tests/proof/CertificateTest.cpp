// The certificate of broadcast read back with pdftotext: from clarigos-cli generate --certificate, and a
// long one written directly, whose pages are numbered "Página N de M" and repeat the table's header.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "CliGenerateFixture.h"
#include "ProofRecordings.h"
#include "proof/Certificate.h"
#include "proof/Manifest.h"
#include "support/DiskReason.h"
#include "support/FileHash.h"

// Adds nothing to CliGenerateTest. The separate suite name groups these tests, which use the
// fixture's out_ folder and its Place, WriteDalet, Generate and PdfText helpers.
class CertificateTest : public CliGenerateTest {};

namespace {
// A verified batch's record of 16 Nov 2023, without clips.
TManifest DayManifest(const QString& station, int margin) {
  TManifest manifest;
  manifest.station = station;
  // from and to are the same date, so the certificate's period covers a single day. Each test adds
  // its own clips afterwards.
  manifest.from = manifest.to = QDate(2023, 11, 16);
  manifest.margin = margin;
  // Marked as a verified batch, so the clips' verdicts count in the certificate's statement.
  manifest.verified = true;
  return manifest;
}
}  // namespace

TEST_F(CertificateTest, GenerateWritesTheCertificateOfTheRunsClips) {
  // The tone hour holds DENTRO. The silent hour placed below holds MUDO, so MUDO's clip carries
  // the verdict "silencio".
  Place(ToneRecording(64), At(10, 0, 0));
  // The logged lengths are 10 and 75 seconds. The certificate must show them as 0:10 and 1:15 (75
  // s = 1 min 15 s).
  WriteDalet({{QStringLiteral("10:00:20"), 10, QStringLiteral("DENTRO")},
              {QStringLiteral("11:00:20"), 75, QStringLiteral("MUDO")}});
  Place(SilentRecording(120), At(11, 0, 0));
  // The certificate goes into out_ itself, so it counts among the five files checked at the end.
  const QString pdf = QDir(out_).filePath(QStringLiteral("certificado.pdf"));
  const TRun run = Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("5"),
                             QStringLiteral("--certificate"), pdf});
  // Exit code 1 means the batch still ran to the end. The certificate is written even though one
  // clip failed verification.
  EXPECT_EQ(run.code, 1) << "the silent clip does not pass";
  // Without --manifest the batch's own manifest goes beside the clips, and the certificate names it.
  const QStringList manifests = QDir(out_).entryList({QStringLiteral("clarigos_*.json")}, QDir::Files);
  ASSERT_EQ(manifests.size(), 1);
  const QString manifest = QDir(out_).filePath(manifests[0]);
  // The run reports the manifest's path, and that path must be the file found beside the clips.
  EXPECT_EQ(run.manifest, manifest);
  const QString text = PdfText(pdf);
  ASSERT_FALSE(text.isEmpty());
  // The issue date is the day the certificate is written, so it is computed when the test runs
  // rather than fixed.
  const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  // Each fragment is looked for anywhere in the extracted text. "Página 1 de 1" holds because two
  // rows fit on a single page.
  for (const QString& expected :
       {QStringLiteral("Certificado de transmisión"), QStringLiteral("Estación: Radio Norte"),
        QStringLiteral("Periodo: del 16/11/2023"), QStringLiteral("Fecha de emisión: ") + today,
        QStringLiteral("Fecha y hora"), QStringLiteral("Anunciante / descripción"),
        QStringLiteral("16/11/2023 10:00:20"), QStringLiteral("16/11/2023 11:00:20"),
        QStringLiteral("SPOT DENTRO"), QStringLiteral("SPOT MUDO"), QStringLiteral("COMERCIAL"),
        QStringLiteral("0:10"), QStringLiteral("1:15"), QStringLiteral("Radio Norte_20231116_100020.m4a"),
        QStringLiteral("silencio"), QStringLiteral("Total de spots: 2"),
        QStringLiteral("Manifiesto: ") + manifest,
        QStringLiteral("SHA-256 del manifiesto: ") + FileSha256(manifest), QStringLiteral("Página 1 de 1")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
  // QRegularExpression's "." does not match a line break, so DENTRO and "ok" must share one
  // extracted line. That is, DENTRO's own row shows the verdict ok.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("DENTRO.*ok")))) << text.toStdString();
  // Only the certificate, the manifest, the clips and the lock: nothing half-written.
  EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden).size(), 5)
      << QDir(out_).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

// Ninety clips, fifteen per day: i / 15 runs from 0 to 5, giving days 16 to 21. For example, i =
// 89 gives day 21, minute 29 and file stamp 108900.
TEST_F(CertificateTest, ALongCertificateNumbersItsPagesAndRepeatsTheHeader) {
  TManifest manifest;
  manifest.station = QStringLiteral("Radio Norte");
  manifest.from = QDate(2023, 11, 16);
  manifest.to = QDate(2023, 11, 22);
  manifest.margin = 5;
  manifest.verified = true;
  for (int i = 0; i < 90; ++i) {
    TManifestClip clip;
    clip.file = QDir(out_).filePath(
        QStringLiteral("Radio Norte_202311%1_%2.m4a").arg(16 + i / 15).arg(100000 + i * 100));
    // Keys run SPOT000 to SPOT089, zero-padded to three digits, so each is a distinct string that
    // the check at the end can find.
    clip.key = QStringLiteral("SPOT%1").arg(i, 3, 10, QLatin1Char('0'));
    clip.title =
        QStringLiteral("Promoción de temporada número %1 con un título largo que ocupa dos líneas").arg(i);
    clip.description = QStringLiteral("Anunciante %1, S.A. de C.V.").arg(i);
    clip.airedStart = At(10, i % 60, 0, 16 + i / 15);
    clip.airedLengthMs = 30000;
    clip.verification = TVerification{TVerdict::Ok, QStringLiteral("dura 40.00 s")};
    manifest.clips.push_back(clip);
  }
  const QString manifestPath = QDir(out_).filePath(QStringLiteral("clarigos_20231123_090000.json"));
  // 64 characters, the length of a SHA-256 written in hex. It is checked to appear only on the
  // last page.
  const QString sha = QStringLiteral("ab").repeated(32);
  const QString pdf = QDir(out_).filePath(QStringLiteral("largo.pdf"));
  QString reason;
  // Leave to replace is false, which is enough because largo.pdf does not exist yet. The
  // manifest's path is only named on the certificate, never written.
  ASSERT_TRUE(WriteCertificate(pdf, manifest, manifestPath, sha, false, reason)) << reason.toStdString();
  // pdftotext ends each page with a form feed. SkipEmptyParts drops the empty piece after the last
  // one, so the list's size is the page count.
  const QStringList pages = PdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
  // At least three pages, so that a middle page, with neither the opening nor the closing lines,
  // is also checked for header and footer.
  ASSERT_GE(pages.size(), 3);
  const int count = int(pages.size());
  for (int page = 0; page < count; ++page) {
    SCOPED_TRACE(page + 1);
    // The footer names the page and the total. With four pages, for example, the third must read
    // "Página 3 de 4".
    EXPECT_TRUE(pages[page].contains(QStringLiteral("Página %1 de %2").arg(page + 1).arg(count)));
    EXPECT_TRUE(pages[page].contains(QStringLiteral("Fecha y hora")));
    // The running header carries the station and the whole period, even though the clips only
    // reach day 21.
    EXPECT_TRUE(pages[page].contains(QStringLiteral("Radio Norte · del 16/11/2023 al 22/11/2023")));
  }
  EXPECT_TRUE(pages.first().contains(QStringLiteral("Periodo: del 16/11/2023 al 22/11/2023")));
  const QString all = pages.join(u'\n');
  for (int i = 0; i < 90; ++i)
    EXPECT_TRUE(all.contains(QStringLiteral("SPOT%1").arg(i, 3, 10, QLatin1Char('0')))) << i;
  EXPECT_TRUE(pages.last().contains(QStringLiteral("SHA-256 del manifiesto: ") + sha));
  // The manifest's hash belongs to the closing lines, so it must not already appear on the first
  // page.
  EXPECT_FALSE(pages.first().contains(sha));
  // Only the PDF is left in out_: no hidden temporary file, and no manifest file at the named
  // path.
  EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("largo.pdf")});
}

TEST_F(CertificateTest, AFileThatCannotBeWrittenLeavesNothingBehind) {
  TManifest manifest;
  manifest.station = QStringLiteral("Radio Norte");
  QString reason;
  // A new file cannot be created under /proc, so the write fails. Even with leave to replace, it
  // must report a reason.
  EXPECT_FALSE(WriteCertificate(QStringLiteral("/proc/certificado.pdf"), manifest, QString(), QString(), true,
                                reason));
  EXPECT_FALSE(reason.isEmpty());
  // The reason is the system's, not a bare "could not".
  EXPECT_FALSE(WriteCertificate(out_ + QStringLiteral("/no existe/certificado.pdf"), manifest, QString(),
                                QString(), true, reason));
  // A missing parent folder is not created. ReasonInWords turns the system's reason into the words
  // checked here.
  EXPECT_EQ(ReasonInWords(reason), QStringLiteral("la carpeta no existe"));
}

// The statement depends on the margin's sign and size. A negative margin is described as seconds
// after the start and before the end, never as a negative number.
TEST_F(CertificateTest, TheStatementReadsRightForEveryMarginAndNeverReplacesAFileUnasked) {
  TManifest manifest = DayManifest(QStringLiteral("Radio Norte"), 0);
  TManifestClip clip;
  clip.file = QDir(out_).filePath(QStringLiteral("Radio Norte_20231116_100020.m4a"));
  clip.key = QStringLiteral("SPOT");
  clip.airedStart = At(10, 0, 20);
  clip.airedLengthMs = 30000;
  clip.verification = TVerification{TVerdict::Ok, QStringLiteral("dura 40.00 s")};
  // Two copies of one clip, so the second one's verdict can vary while the first stays ok.
  manifest.clips = {clip, clip};
  struct Case {
    int margin;
    TVerdict second;
    QString statement;
  } cases[] = {
      {5, TVerdict::Ok,
       "Cada uno tiene su clarigo: la grabación del aire desde 5 segundos antes hasta 5 segundos después del "
       "spot, en el archivo indicado."},
      {1, TVerdict::Ok, "desde 1 segundo antes hasta 1 segundo después del spot"},
      {0, TVerdict::Ok,
       "Cada uno tiene su clarigo: la grabación del aire del spot, de su inicio a su fin, sin margen"},
      {-5, TVerdict::Incomplete,
       "la grabación del aire desde 5 segundos después del inicio del spot hasta 5 segundos antes de su fin, "
       "que "
       "no contiene el spot completo, en el archivo indicado. Solo los clarigos cuya verificación es \"ok\" "
       "respaldan su spot; 1 no la pasaron."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.margin);
    manifest.margin = c.margin;
    // The cases share one manifest, so every case must set the second verdict itself. Otherwise a
    // verdict left from the previous case would carry over.
    manifest.clips[1].verification->verdict = c.second;
    // Each margin gets its own file. The final count of files therefore equals the number of
    // cases, 4.
    const QString pdf = QDir(out_).filePath(QStringLiteral("margen %1.pdf").arg(c.margin));
    QString reason;
    ASSERT_TRUE(WriteCertificate(pdf, manifest, QString(), QString(), false, reason)) << reason.toStdString();
    // simplified() folds line breaks and runs of spaces into single spaces, so a statement wrapped
    // over several lines still matches as one sentence.
    const QString text = PdfText(pdf).simplified();
    EXPECT_TRUE(text.contains(c.statement)) << text.toStdString();
    // Guards the -5 case: the margin's magnitude is written with words for before and after, not
    // as "-5".
    EXPECT_FALSE(text.contains(QStringLiteral("-5 segundos")));
    // Written again without leave to replace it: refused, the first stays.
    const QByteArray first = [&] {
      QFile file(pdf);
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_FALSE(WriteCertificate(pdf, manifest, QString(), QString(), false, reason));
    // An existing file without leave to replace fails with exactly this reason.
    EXPECT_EQ(reason, QStringLiteral("ya existe"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first);
  }
  // One file per case proves that refused writes left no temporary or partial files behind.
  EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden).size(), std::size(cases))
      << "nothing half-written";
}

// Whatever the number of rows, the closing lines share their page with the table's last row; a long file
// name is broken at its separators, never inside a word.
TEST_F(CertificateTest, ClosingLinesStayWithTheLastRowsAndFileNamesBreakAtSeparators) {
  // A long station name and long clip names make the rows tall and the file names hard to fit,
  // which tests the line breaking.
  TManifest manifest = DayManifest(QStringLiteral("Radio Cultural de Chihuahua"), 5);
  const QString manifestPath = QDir(out_).filePath(QStringLiteral("clarigos_20231123_090000.json"));
  const QString sha = QStringLiteral("cd").repeated(32);
  const QString pdf = QDir(out_).filePath(QStringLiteral("cierre.pdf"));
  int previousPages = 0;
  bool spilled = false;
  // One clip is added per pass and the same PDF is rewritten, so every row count from 1 to 45 is
  // tried.
  for (int rows = 1; rows <= 45; ++rows) {
    SCOPED_TRACE(rows);
    TManifestClip clip;
    clip.file = QDir(out_).filePath(
        QStringLiteral("XEFRONTERA Chihuahuense_20231116_%1.m4a").arg(100000 + rows * 100));
    clip.key = QStringLiteral("SPOT%1").arg(rows, 3, 10, QLatin1Char('0'));
    clip.title = QStringLiteral(
                     "Promoción de temporada número %1 con un título muy largo que ocupa más de una "
                     "línea en su columna")
                     .arg(rows);
    clip.description = QStringLiteral("Anunciante %1, Sociedad Anónima de Capital Variable").arg(rows);
    clip.airedStart = At(10, rows % 60, 0);
    clip.airedLengthMs = 30000;
    clip.verification = TVerification{TVerdict::Ok, QStringLiteral("dura 40.00 s")};
    manifest.clips.push_back(clip);
    QString reason;
    // Leave to replace is true because the previous pass already wrote cierre.pdf.
    ASSERT_TRUE(WriteCertificate(pdf, manifest, manifestPath, sha, true, reason)) << reason.toStdString();
    const QStringList pages = PdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_FALSE(pages.isEmpty());
    const QString& last = pages.last();
    EXPECT_TRUE(last.contains(QStringLiteral("SHA-256 del manifiesto: ") + sha));
    // The newest clip is the table's last row, so its key on the last page shows that the closing
    // lines were not pushed onto a page of their own.
    EXPECT_TRUE(last.contains(clip.key)) << last.toStdString();
    // spilled becomes true when some added row raised the page count. This proves the loop really
    // crossed a page boundary.
    spilled = spilled || (previousPages > 0 && int(pages.size()) > previousPages);
    previousPages = int(pages.size());
    // The name whole in its parts: broken after "_" or a space, never inside a word or the date.
    const QString all = pages.join(u'\n');
    for (const QString& part :
         {QStringLiteral("XEFRONTERA"), QStringLiteral("Chihuahuense_"), QStringLiteral("20231116_"),
          QStringLiteral("%1.m4a").arg(100000 + rows * 100)})
      EXPECT_TRUE(all.contains(part)) << part.toStdString() << "\n" << all.toStdString();
  }
  EXPECT_TRUE(spilled) << "the rows never reached a second page";
}

// A batch matched against the spots' audio gets a column saying whether each clip holds its spot and how
// far from the logged time it was heard; one not matched keeps the table it had.
TEST_F(CertificateTest, AMatchedBatchShowsEachClipsMatchAndTheOffset) {
  // A margin of 3 is not used by the checks below; only the clips' match results and the matched
  // flag differ between the two certificates.
  TManifest manifest = DayManifest(QStringLiteral("Radio Norte"), 3);
  struct Case {
    const char* key;
    std::optional<TClipMatch> match;
    const char* cell;
  };
  // Builds a TClipMatch with the given verdict, score and optional offset, so each case reads on
  // one line.
  const auto matched = [](TMatchVerdict verdict, double score, std::optional<double> offsetSeconds) {
    TClipMatch match;
    match.verdict = verdict;
    match.score = score;
    match.offsetSeconds = offsetSeconds;
    return match;
  };
  const Case cases[] = {
      {"MARTILLO", matched(TMatchVerdict::Coincide, 0.93, 0.01), "sí, +0.01 s"},
      {"ESPIGA", matched(TMatchVerdict::NoCoincide, 0.1, {}), "no coincide"},
      {"FALTA", TClipMatch{}, "sin referencia"},
      {"TARDE", matched(TMatchVerdict::Parcial, 0.92, 12.004), "parcial, +12.00 s"},
      {"ANTES", matched(TMatchVerdict::Coincide, 0.9, -1.7), "sí, -1.70 s"},
  };
  for (const Case& c : cases) {
    TManifestClip clip;
    clip.file = QDir(out_).filePath(QStringLiteral("Radio Norte_%1.m4a").arg(QLatin1String(c.key)));
    clip.key = QLatin1String(c.key);
    clip.airedStart = At(10, 0, 20);
    clip.airedLengthMs = 30000;
    clip.verification = TVerification{TVerdict::Ok, QStringLiteral("dura 36.00 s")};
    clip.match = c.match;
    manifest.clips.push_back(clip);
  }
  QString reason;
  const QString plain = QDir(out_).filePath(QStringLiteral("sin comparar.pdf"));
  ASSERT_TRUE(WriteCertificate(plain, manifest, QString(), QString(), false, reason)) << reason.toStdString();
  // Without manifest.matched, the match column and its header are absent, even though the clips
  // carry match results.
  EXPECT_FALSE(PdfText(plain).contains(QStringLiteral("programado")));

  manifest.matched = true;
  const QString pdf = QDir(out_).filePath(QStringLiteral("comparado.pdf"));
  ASSERT_TRUE(WriteCertificate(pdf, manifest, QString(), QString(), false, reason)) << reason.toStdString();
  const QString text = PdfText(pdf);
  for (const QString& header : {QStringLiteral("Coincide"), QStringLiteral("programado")})
    EXPECT_TRUE(text.contains(header)) << text.toStdString();
  // The pattern needs the key, then "ok", then spaces, then the match cell, all on one line.
  // escape() keeps the "+" and "." of the cell literal.
  for (const Case& c : cases)
    EXPECT_TRUE(text.contains(QRegularExpression(
        QStringLiteral("%1 .*ok +%2")
            .arg(QLatin1String(c.key), QRegularExpression::escape(QString::fromUtf8(c.cell))))))
        << c.key << "\n"
        << text.toStdString();
  // Two of the five cases are counted as not matching their scheduled audio.
  EXPECT_TRUE(text.simplified().contains(QStringLiteral("2 no coinciden con su audio programado.")))
      << text.toStdString();
}
