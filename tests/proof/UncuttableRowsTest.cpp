// Rows that cannot be cut (no start, or a time the log could not read) are never cut nor certified, are
// counted apart and block nothing else: in the batch itself, and from a described-format daily file whose
// first line is a header with a blank time.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CliGenerateFixture.h"
#include "ProofRecordings.h"
#include "RecordingInteraction.h"
#include "proof/GenerarArchivos.h"
#include "support/Progress.h"

// Fixture for station 7, "Norte", cutting from the recordings under root_ with a 5 s margin and
// the manifest on, so the tests can see which rows reach the manifest and which never do.
class UncuttableRowsTest : public ClipsTest {
 protected:
  void SetUp() override {
    ClipsTest::SetUp();
    InstallProgressViewFactory(nullptr);
    batch_.stationId = 7;
    batch_.stationName = QStringLiteral("Norte");
    batch_.recordingsRoot = root_;
    batch_.margin = 5;
    batch_.reportEmpty = false;
    batch_.manifest = true;
    // The folder the batch asks for is answered with out_, so every clip lands there.
    Recorder().folderAnswers.push_back(out_);
  }
  // Adds a ticked row that airs for Days(20) from start. It returns the row by reference so a test
  // can flag it in the same statement. The reference points into batch_.rows, so it holds only
  // until a later Row call grows the vector.
  TClipRow& Row(TDateTime start, const QString& key) {
    TClipRow& row = batch_.rows.emplace_back();
    row.fecha = start;
    row.durAire = Days(20);
    row.seleccionado = true;
    row.clave = key;
    return row;
  }

  TClipBatch batch_;
};

TEST_F(UncuttableRowsTest, AreCountedApartAndNeverCut) {
  // The midnight recording is there: a row whose time was unreadable must not be cut from it.
  Place(ToneRecording(64), At(0, 0, 0));
  // This is the only recording a readable row can be cut from: BUENA starts at 10:00:20, and with
  // the 5 s margin its clip begins at 10:00:15, inside this recording.
  Place(ToneRecording(64), At(10, 0, 0));
  Row(TDateTime(0), QStringLiteral("SIN FECHA")).hasStart = false;  // 30 December 1899: no month folder
  Row(At(0, 0, 0), QStringLiteral("ILEGIBLE 1")).startUnreadable = true;
  Row(At(10, 0, 20), QStringLiteral("BUENA"));
  Row(At(0, 0, 0), QStringLiteral("ILEGIBLE 2")).startUnreadable = true;
  // An unticked row is left out of every count. ticked stays 4, and the no-start error speaks of 1
  // row, though two rows have no start.
  TClipRow& unticked = Row(TDateTime(0), QStringLiteral("SIN MARCAR"));
  unticked.hasStart = false;
  unticked.seleccionado = false;

  const TClipBatchResult result = GenerarArchivos(batch_);

  // The clip is named after the station, the day and the row's start, 10:00:20. None of the four
  // other rows yields a file.
  EXPECT_EQ(result.clips, QStringList{QDir(out_).filePath("Norte_20231116_100020.m4a")});
  EXPECT_EQ(result.ticked, 4);
  EXPECT_EQ(result.unreadableStarts, 2);
  // There is one error line per kind of uncuttable row, carrying its count, rather than one line
  // per row.
  EXPECT_EQ(result.errors, (QStringList{"- 1 fila sin fecha de inicio no se generó.",
                                        "- 2 líneas con hora ilegible no se generaron."}));
  // Rows that were not cut are not certified either, so only BUENA is in the manifest.
  ASSERT_EQ(result.manifest.clips.size(), 1u);
  EXPECT_EQ(result.manifest.clips[0].key, "BUENA");
  EXPECT_EQ(QDir(out_).entryList({"*.m4a"}, QDir::Files), QStringList{"Norte_20231116_100020.m4a"});
  // The summary is shown once, with the unreadable count after the clip count. The rows without a
  // start appear only in the error lines.
  ASSERT_EQ(Recorder().textLines.size(), 1u);
  EXPECT_EQ(
      Recorder().textLines[0].prompt,
      "Se generaron 1 de 4 clarigos; 2 líneas con hora ilegible.\r\nOcurrieron los siguientes errores:");
}

// Even with the manifest on, a batch that cuts nothing leaves no manifest path and no JSON file in
// the output folder.
TEST_F(UncuttableRowsTest, ABatchOfOnlyRowsWithoutAStartCutsNothingAndWritesNoRecord) {
  Row(TDateTime(0), QStringLiteral("SIN FECHA")).hasStart = false;
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_TRUE(result.clips.isEmpty());
  EXPECT_EQ(result.errors, QStringList{"- 1 fila sin fecha de inicio no se generó."});
  EXPECT_TRUE(result.manifestPath.isEmpty()) << "no clip, no record";
  EXPECT_TRUE(QDir(out_).entryList({"*.json"}, QDir::Files).isEmpty());
}

// Runs the command-line program, so the daily file goes through the described-format reader.
class DescribedHeaderTest : public CliGenerateTest {};

TEST_F(DescribedHeaderTest, AHeaderLineWithABlankTimeDoesNotBlockTheBatch) {
  Place(ToneRecording(64), At(10, 0, 0));
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("descrito"));
  const QString format = QDir(folder).filePath(QStringLiteral("formato.txt"));
  {
    QFile file(format);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The format gives fixed widths: 9 columns of time, 5 of duration and 10 of key. In the day
    // file the header's first 9 characters are blanks, so its time is blank. " 10:00:20" fills the
    // 9 time columns and "   10" the 5 duration columns.
    file.write("<ESTRUCTURA>\nFecha, 9, ftTime\nDurAire, 5, ftFloat\nClave, 10, ftString\n");
    QFile day(QDir(folder).filePath(QStringLiteral("20231116.txt")));
    ASSERT_TRUE(day.open(QIODevice::WriteOnly));
    day.write(
        "         DUR  CLAVE     \r\n"
        " 10:00:20   10PRIMERO   \r\n"
        " 10:00:40   10SEGUNDO   \r\n");
  }
  // The booth path quotes its literal parts so only yyyymmdd is replaced, which for the day asked
  // below gives the 20231116.txt written above.
  const TRun added = Cli({QStringLiteral("station"), QStringLiteral("add"), QStringLiteral("--name"),
                          QStringLiteral("Radio Sur"), QStringLiteral("--booth"),
                          u'\'' + folder + QStringLiteral("/'yyyymmdd'.txt'"), QStringLiteral("--recordings"),
                          root_, QStringLiteral("--output"), out_, QStringLiteral("--extra-file"), format});
  ASSERT_EQ(added.code, 0) << added.err.toStdString();

  const TRun run = Cli({QStringLiteral("generate"), QStringLiteral("--station"), QStringLiteral("Radio Sur"),
                        QStringLiteral("--from"), QStringLiteral("2023-11-16"), QStringLiteral("--to"),
                        QStringLiteral("2023-11-16"), QStringLiteral("--margin"), QStringLiteral("2")});
  // Exit code 1, because the header line counts as a ticked row that could not be cut. The count
  // reads 2 of 3, yet both real rows were cut.
  EXPECT_EQ(run.code, 1) << "a ticked row was not cut";
  EXPECT_EQ(run.out, (QStringList{QDir(out_).filePath(QStringLiteral("Radio Sur_20231116_100020.m4a")),
                                  QDir(out_).filePath(QStringLiteral("Radio Sur_20231116_100040.m4a")),
                                  QStringLiteral("Se generaron 2 de 3 clarigos."),
                                  QStringLiteral("Ocurrieron los siguientes errores:"),
                                  QStringLiteral("- 1 fila sin fecha de inicio no se generó.")}))
      << run.err.toStdString();
}
