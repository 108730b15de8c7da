// The clip batch with its verification: recordings made with ffmpeg (a clean tone, a silent logger hour,
// a dropout inside an item, a recording that lost its end, a clip across the hour) cut by the real
// splitter; each clip's verdict, the lines and the count line; failed clips are kept.
#include <QDir>
#include <QFileInfo>

#include "ClipsFixture.h"
#include "ProofRecordings.h"
#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "proof/GenerarArchivos.h"
#include "proof/ProvenClip.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"
#include "support/Progress.h"

// Fixture for station 7, "Norte", with a 5 s margin and two jobs. out_ is the answer to the folder
// question, and each clip is verified after the real splitter cuts it.
class VerifiedBatchTest : public ClipsTest {
 protected:
  void SetUp() override {
    ClipsTest::SetUp();
    InstallProgressViewFactory(nullptr);
    batch_.stationId = 7;
    batch_.stationName = QStringLiteral("Norte");
    batch_.recordingsRoot = root_;
    batch_.margin = 5;
    batch_.reportEmpty = false;
    // With two jobs the results must still come back in row order, which the error checks below
    // depend on.
    batch_.jobs = 2;
    Recorder().folderAnswers.push_back(out_);
  }
  // Adds a ticked row lasting the given seconds. The row is copied into batch_, so nothing is
  // returned.
  void Row(TDateTime start, double seconds, const QString& key) {
    TClipRow row;
    row.fecha = start;
    row.durAire = Days(seconds);
    row.seleccionado = true;
    row.clave = key;
    batch_.rows.push_back(row);
  }
  // Clips are named Norte_ plus the row's day and start time.
  QString ClipOf(const QString& stamp) const { return QDir(out_).filePath("Norte_" + stamp + ".m4a"); }

  TClipBatch batch_;
};

TEST_F(VerifiedBatchTest, EveryRecordingGetsItsVerdictAndFailedClipsAreKeptAndCounted) {
  // Each hour holds one recording. A row at hh:00:20 with the 5 s margin is cut from hh:00:15.
  Place(ToneRecording(64), At(10, 0, 0));
  Place(SilentRecording(64), At(11, 0, 0));
  Place(DropoutRecording(64, 30, 33), At(12, 0, 0));
  Place(TruncatedRecording(64, 0.6, TestEnv::NewTempFolder(QStringLiteral("truncada"))), At(13, 0, 0));
  // This recording ends at 15:00:00. CRUZA's clip, 14:59:50 to 15:00:10 with the margin, takes its
  // start from here and its end from the 15:00 recording.
  Place(ToneRecording(16), At(14, 59, 44));
  Place(ToneRecording(64), At(15, 0, 0));
  Row(At(10, 0, 20), 20, QStringLiteral("TONO"));
  Row(At(11, 0, 20), 20, QStringLiteral("SILENCIO"));
  Row(At(12, 0, 20), 20, QStringLiteral("CORTE"));
  Row(At(13, 0, 30), 20, QStringLiteral("TRUNCADA"));  // the data ends at about 38 s, inside the item
  Row(At(14, 59, 55), 10, QStringLiteral("CRUZA"));

  const TClipBatchResult result = GenerarArchivos(batch_);

  // The truncated hour yields no clip, so there are four paths for five rows. The silent and
  // dropout clips are listed although they fail.
  const QStringList made{ClipOf("20231116_100020"), ClipOf("20231116_110020"), ClipOf("20231116_120020"),
                         ClipOf("20231116_145955")};
  EXPECT_EQ(result.clips, made);
  ASSERT_EQ(result.manifest.clips.size(), 4u);
  // A 3 s dropout inside the item gives the silence verdict, like the 8–11 s case of the verdict
  // table.
  const QStringList verdicts{"ok", "silencio", "silencio", "ok"};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(made[qsizetype(i)].toStdString());
    const TManifestClip& clip = result.manifest.clips[i];
    ASSERT_TRUE(clip.verification);
    EXPECT_EQ(VerdictName(clip.verification->verdict), verdicts[qsizetype(i)])
        << clip.verification->detail.toStdString();
    EXPECT_TRUE(QFileInfo(made[qsizetype(i)]).isFile()) << "kept, failed or not";
  }
  // The truncated row is an error of the cut, not a failed verification, so only two count here.
  EXPECT_EQ(result.failedVerification, 2);
  // In row order: the silent hour, the dropout (from second 15 of the clip: the item's tenth second), and
  // the recording that lost its end, which the splitter cannot cut.
  ASSERT_EQ(result.errors.size(), 3) << result.errors.join("\n").toStdString();
  // Each row's lines begin with its key.
  EXPECT_TRUE(result.errors[0].startsWith("- SILENCIO: El clarigo \"" + made[1] +
                                          "\" no pasó la verificación: silencio (el spot "
                                          "no tiene señal)."))
      << result.errors[0].toStdString();
  EXPECT_TRUE(result.errors[1].startsWith("- CORTE: El clarigo \"" + made[2] +
                                          "\" no pasó la verificación: silencio (el spot "
                                          "queda 2."))
      << result.errors[1].toStdString();
  // The dropout at recording second 30, minus the clip's start at recording second 15, gives clip
  // second 15.
  EXPECT_TRUE(result.errors[1].contains("desde el segundo 15.")) << result.errors[1].toStdString();
  EXPECT_EQ(result.errors[2],
            "- TRUNCADA: Ocurrió un error al generar el archivo: \"" + ClipOf("20231116_130030") + "\".");
  // The count line adds the failed verifications after "Se generaron 4 de 5".
  ASSERT_EQ(Recorder().textLines.size(), 1u);
  EXPECT_EQ(
      Recorder().textLines[0].prompt,
      "Se generaron 4 de 5 clarigos; 2 no pasaron la verificación.\r\nOcurrieron los siguientes errores:");
}

// With verification off, the silent clip counts as made. There is no verdict in the manifest, the
// manifest is not marked verified, and the closing message is the plain one with the output
// folder.
TEST_F(VerifiedBatchTest, WithoutVerificationASilentClipPassesAsBefore) {
  Place(SilentRecording(64), At(11, 0, 0));
  Row(At(11, 0, 20), 20, QStringLiteral("SILENCIO"));
  batch_.verification.enabled = false;
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join("\n").toStdString();
  ASSERT_EQ(result.manifest.clips.size(), 1u);
  EXPECT_FALSE(result.manifest.clips[0].verification);
  EXPECT_FALSE(result.manifest.verified);
  EXPECT_EQ(Recorder().messages.back().text,
            "Se generaron 1 de 1 clarigos.\r\nLos archivos fueron generados en la "
            "carpeta:\r\n" +
                out_ + QDir::separator());
}

TEST_F(VerifiedBatchTest, TheStretchSavedFromAPlayerIsVerifiedUnlessTheIniTurnsItOff) {
  Place(DropoutRecording(64, 30, 33), At(12, 0, 0));
  // The path is given without an extension. The call adds .m4a to out, which the test checks in
  // both cases.
  const QString asked = QDir(out_).filePath("recorte");
  const QString clip = asked + ".m4a";
  struct Case {
    QByteArray ini;
    bool passes;
  } cases[] = {{"", false}, {"[CONFIG]\nVerificarClarigos=0\n", true}};
  // An empty INI keeps verification on, so the dropout fails the clip. The second INI turns it off
  // and the same stretch passes. Either way the clip file is kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini.toStdString());
    QFile ini(GetIniFileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(c.ini);
    ini.close();
    QString out = asked;
    QStringList errors;
    // A stretch marked in the player (margin 0): 12:00:25 to 12:00:40, over the dropout.
    EXPECT_EQ(ObtenerClarigoVerificado(root_, out, 0, errors, Days(15), At(12, 0, 25)), c.passes);
    EXPECT_EQ(out, clip);
    EXPECT_TRUE(QFileInfo(clip).isFile());
    if (c.passes) {
      EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    } else {
      // Without a row key, the single line starts with "- El clarigo" directly.
      ASSERT_EQ(errors.size(), 1);
      EXPECT_TRUE(errors[0].startsWith("- El clarigo \"" + clip +
                                       "\" no pasó la verificación: silencio (el spot queda "))
          << errors[0].toStdString();
      // The dropout starts at 12:00:30, which is second 5 of a clip beginning at 12:00:25 with no
      // margin.
      EXPECT_TRUE(errors[0].contains("desde el segundo 5.")) << errors[0].toStdString();
    }
  }
}
