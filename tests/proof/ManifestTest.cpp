// The manifest of a run of clarigos-cli generate read back field by field, and clarigos-cli verify
// catching what happened to the folder later: a changed byte, a deleted clip, a renamed one.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "CliGenerateFixture.h"
#include "ProofRecordings.h"
#include "proof/Manifest.h"
#include "support/FileHash.h"
#include "support/ProgramInfo.h"

class ManifestTest : public CliGenerateTest {
 protected:
  void SetUp() override {
    CliGenerateTest::SetUp();
    first_ = Place(ToneRecording(64), At(10, 0, 0));
    beforeHour_ = Place(ToneRecording(16), At(10, 59, 44));
    nextHour_ = Place(ToneRecording(64), At(11, 0, 0));
    WriteDalet({{QStringLiteral("10:00:20"), 10, QStringLiteral("DENTRO")},
                {QStringLiteral("10:59:55"), 10, QStringLiteral("CRUZA")},
                {QStringLiteral("11:00:30"), 12, QStringLiteral("SIGUIENTE")}});
    manifest_ = QDir(out_).filePath(QStringLiteral("clarigos.json"));
  }

  TRun GenerateWithManifest() const {
    return Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("5"),
                     QStringLiteral("--manifest"), manifest_});
  }
  TRun Verify() const { return Cli({QStringLiteral("verify"), manifest_}); }

  QString first_, beforeHour_, nextHour_, manifest_;
};

TEST_F(ManifestTest, RecordsTheRunAndEveryClip) {
  const TRun run = GenerateWithManifest();
  ASSERT_EQ(run.code, 0) << run.err.toStdString() << run.out.join(u'\n').toStdString();
  QString reason;
  const std::optional<TManifest> manifest = ReadManifest(manifest_, reason);
  ASSERT_TRUE(manifest) << reason.toStdString();
  EXPECT_EQ(manifest->station, kStation);
  EXPECT_EQ(manifest->from, QDate(2023, 11, 16));
  EXPECT_EQ(manifest->to, QDate(2023, 11, 16));
  EXPECT_EQ(manifest->kinds, QStringList{QStringLiteral("comerciales")});
  EXPECT_EQ(manifest->key, QString());
  EXPECT_EQ(manifest->margin, 5);
  EXPECT_EQ(manifest->programVersion, GetProgramVersion());
  EXPECT_LE(std::abs(manifest->generated.secsTo(QDateTime::currentDateTime())), 600);
  EXPECT_TRUE(manifest->verified);
  EXPECT_EQ(manifest->silenceThresholdDb, -50);

  struct Expected {
    QString stamp, key;
    TDateTime aired;
    long long airedMs;
    TDateTime clipStart;
    long long clipMs;
    QStringList recordings;
  } expected[] = {
      {QStringLiteral("20231116_100020"),
       QStringLiteral("DENTRO"),
       At(10, 0, 20),
       10000,
       At(10, 0, 15),
       20000,
       {first_}},
      {QStringLiteral("20231116_105955"),
       QStringLiteral("CRUZA"),
       At(10, 59, 55),
       10000,
       At(10, 59, 50),
       20000,
       {beforeHour_, nextHour_}},
      {QStringLiteral("20231116_110030"),
       QStringLiteral("SIGUIENTE"),
       At(11, 0, 30),
       12000,
       At(11, 0, 25),
       22000,
       {nextHour_}},
  };
  ASSERT_EQ(manifest->clips.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const TManifestClip& clip = manifest->clips[i];
    SCOPED_TRACE(e.stamp.toStdString());
    EXPECT_EQ(clip.file, Clip(out_, e.stamp));
    EXPECT_EQ(clip.bytes, QFileInfo(clip.file).size());
    EXPECT_EQ(clip.sha256, FileSha256(clip.file));
    EXPECT_EQ(clip.key, e.key);
    EXPECT_EQ(clip.title, QStringLiteral("SPOT ") + e.key);
    EXPECT_EQ(clip.description, QStringLiteral("COMERCIAL"));
    EXPECT_EQ(clip.audioKind, 0);  // the DALET layout has no kind
    EXPECT_EQ(Milliseconds(clip.airedStart), Milliseconds(e.aired));
    EXPECT_EQ(clip.airedLengthMs, e.airedMs);
    EXPECT_EQ(Milliseconds(clip.clipStart), Milliseconds(e.clipStart));
    EXPECT_EQ(clip.clipLengthMs, e.clipMs);
    EXPECT_EQ(clip.recordings, e.recordings);
    ASSERT_TRUE(clip.verification);
    EXPECT_EQ(clip.verification->veredicto, TVeredicto::Ok) << clip.verification->detalle.toStdString();
    EXPECT_TRUE(clip.verification->detalle.startsWith(QStringLiteral("dura ")));
  }

  // In the file, the clips are named relative to the manifest's folder, so the folder can move.
  QFile file(manifest_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
  const QJsonObject first = json.value(QStringLiteral("clarigos")).toArray().first().toObject();
  EXPECT_EQ(first.value(QStringLiteral("archivo")).toString(),
            kStation + QStringLiteral("_20231116_100020.m4a"));
  EXPECT_EQ(first.value(QStringLiteral("inicioAire")).toString(), QStringLiteral("2023-11-16T10:00:20.000"));
  EXPECT_EQ(first.value(QStringLiteral("veredicto")).toString(), QStringLiteral("ok"));
  // The time of the run carries its offset from UTC ("Z" when the machine runs on UTC).
  const QString generated = json.value(QStringLiteral("generado")).toString();
  EXPECT_TRUE(generated.endsWith(u'Z') ||
              generated.contains(QRegularExpression(QStringLiteral("[+-]\\d\\d:\\d\\d$"))))
      << generated.toStdString();
}

TEST_F(ManifestTest, VerifyHoldsForTheFolderAndItsCopyAndNamesEveryProblem) {
  ASSERT_EQ(GenerateWithManifest().code, 0);
  const TRun holds = Verify();
  EXPECT_EQ(holds.code, 0) << holds.out.join(u'\n').toStdString();
  EXPECT_EQ(holds.out,
            QStringList{QStringLiteral("Manifiesto \"%1\" (SHA-256 %2): los 3 clarigos están en orden.")
                            .arg(manifest_, FileSha256(manifest_))});

  // A copy of the folder elsewhere holds as well.
  const QString copy = TestEnv::NewTempFolder(QStringLiteral("copia"));
  for (const QString& name : QDir(out_).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(QDir(out_).filePath(name), QDir(copy).filePath(name)));
  EXPECT_EQ(Cli({QStringLiteral("verify"), QDir(copy).filePath(QStringLiteral("clarigos.json"))}).code, 0);

  const QString changed = Clip(out_, QStringLiteral("20231116_100020"));
  const QString deleted = Clip(out_, QStringLiteral("20231116_105955"));
  const QString renamed = Clip(out_, QStringLiteral("20231116_110030"));
  const QString newName = QDir(out_).filePath(QStringLiteral("otro nombre.m4a"));
  const QString recorded = FileSha256(changed);
  {
    // One byte of the container's text changes; the audio stays as it was.
    QFile file(changed);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qsizetype at = file.readAll().indexOf("Lavf");
    ASSERT_GE(at, 0);
    file.seek(at);
    file.write("l");
  }
  ASSERT_TRUE(QFile::remove(deleted));
  ASSERT_TRUE(QFile::rename(renamed, newName));

  const TRun broken = Verify();
  EXPECT_EQ(broken.code, 1);
  ASSERT_EQ(broken.out.size(), 4) << broken.out.join(u'\n').toStdString();
  EXPECT_EQ(broken.out[0],
            QStringLiteral("El clarigo \"%1\" cambió: su SHA-256 es %2 y el manifiesto registra %3.")
                .arg(changed, FileSha256(changed), recorded));
  EXPECT_EQ(broken.out[1], QStringLiteral("El clarigo \"%1\" no existe.").arg(deleted));
  EXPECT_EQ(
      broken.out[2],
      QStringLiteral("El clarigo \"%1\" no existe; su contenido está en \"%2\".").arg(renamed, newName));
  EXPECT_TRUE(broken.out[3].endsWith(QStringLiteral("): 3 problemas en 3 clarigos.")))
      << broken.out[3].toStdString();
}

TEST_F(ManifestTest, VerifyFindsAClipThatNoLongerGetsItsVerdict) {
  ASSERT_EQ(GenerateWithManifest().code, 0);
  // The clip is replaced by silence of the same length, and its recorded SHA-256 with the new one, as a
  // careless edit would: only the verdict tells.
  const QString clip = Clip(out_, QStringLiteral("20231116_100020"));
  ASSERT_TRUE(QFile::remove(clip));
  ASSERT_TRUE(QFile::copy(SilentRecording(20), clip));
  QFile file(manifest_);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
  QJsonArray clips = json.value(QStringLiteral("clarigos")).toArray();
  QJsonObject first = clips[0].toObject();
  first[QStringLiteral("sha256")] = FileSha256(clip);
  clips[0] = first;
  json[QStringLiteral("clarigos")] = clips;
  file.resize(0);
  file.write(QJsonDocument(json).toJson());
  file.close();

  const TRun run = Verify();
  EXPECT_EQ(run.code, 1);
  ASSERT_EQ(run.out.size(), 2) << run.out.join(u'\n').toStdString();
  EXPECT_TRUE(run.out[0].startsWith(
      QStringLiteral("El clarigo \"%1\" da ahora el veredicto silencio (el spot no tiene señal)").arg(clip)))
      << run.out[0].toStdString();
  EXPECT_TRUE(run.out[0].endsWith(QStringLiteral("; el manifiesto registra ok.")))
      << run.out[0].toStdString();
}

TEST_F(ManifestTest, VerifyRefusesWhatIsNotAManifest) {
  const QString text = QDir(out_).filePath(QStringLiteral("notas.json"));
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\"estacion\": \"Radio Norte\"}");
  file.close();
  struct Case {
    QStringList args;
    int code;
    QString out;
  } cases[] = {
      {{text},
       1,
       QStringLiteral("No se pudo leer el manifiesto \"%1\": no es un manifiesto de clarigos").arg(text)},
      {{QDir(out_).filePath(QStringLiteral("no existe.json"))},
       1,
       QStringLiteral("No se pudo leer el manifiesto")},
      {{}, 2, QString()},
      {{text, text}, 2, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const TRun run = Cli(QStringList{QStringLiteral("verify")} + c.args);
    EXPECT_EQ(run.code, c.code);
    if (c.out.isEmpty())
      EXPECT_TRUE(run.out.isEmpty());
    else
      EXPECT_TRUE(run.out.value(0).startsWith(c.out)) << run.out.join(u'\n').toStdString();
  }
}

TEST_F(ManifestTest, ARunWithoutVerificationRecordsNoVerdictAndVerifyStillDecodes) {
  const TRun run = Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("5"),
                             QStringLiteral("--manifest"), manifest_, QStringLiteral("--no-verify")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  QString reason;
  const std::optional<TManifest> manifest = ReadManifest(manifest_, reason);
  ASSERT_TRUE(manifest) << reason.toStdString();
  EXPECT_FALSE(manifest->verified);
  for (const TManifestClip& clip : manifest->clips) EXPECT_FALSE(clip.verification);
  EXPECT_EQ(Verify().code, 0);
  // A clip that no longer decodes is named even so.
  const QString clip = Clip(out_, QStringLiteral("20231116_110030"));
  QFile file(clip);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("ya no es audio");
  file.close();
  const TRun broken = Verify();
  EXPECT_EQ(broken.code, 1);
  ASSERT_EQ(broken.out.size(), 3) << broken.out.join(u'\n').toStdString();
  EXPECT_TRUE(broken.out[0].startsWith(QStringLiteral("El clarigo \"%1\" cambió").arg(clip)));
  EXPECT_TRUE(broken.out[1].startsWith(
      QStringLiteral("El clarigo \"%1\" no se puede decodificar: no se puede abrir").arg(clip)))
      << broken.out[1].toStdString();
}
