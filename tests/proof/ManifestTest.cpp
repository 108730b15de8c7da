// The manifest of a run of clarigos-cli generate read back field by field, and clarigos-cli verify
// catching what happened to the folder later: a changed byte, a deleted clip, a renamed one.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>

#include "CliGenerateFixture.h"
#include "ProofRecordings.h"
#include "proof/Manifest.h"
#include "support/FileHash.h"
#include "support/ProgramInfo.h"

// The recordings make one spot inside the first hour and one crossing into the next hour, whose
// clip must draw on two recordings. A third spot lies in the next hour alone.
class ManifestTest : public CliGenerateTest {
 protected:
  void SetUp() override {
    CliGenerateTest::SetUp();
    first_ = Place(ToneRecording(64), At(10, 0, 0));
    // This recording starts at 10:59:44. The CRUZA clip, from 10:59:50 to 11:00:10, begins in it
    // and ends in nextHour_.
    beforeHour_ = Place(ToneRecording(16), At(10, 59, 44));
    nextHour_ = Place(ToneRecording(64), At(11, 0, 0));
    WriteDalet({{QStringLiteral("10:00:20"), 10, QStringLiteral("DENTRO")},
                {QStringLiteral("10:59:55"), 10, QStringLiteral("CRUZA")},
                {QStringLiteral("11:00:30"), 12, QStringLiteral("SIGUIENTE")}});
    // A fixed name for the manifest, so Verify can find the file that GenerateWithManifest wrote.
    manifest_ = QDir(out_).filePath(QStringLiteral("clarigos.json"));
  }

  TRun GenerateWithManifest() const {
    return Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("5"),
                     QStringLiteral("--manifest"), manifest_});
  }
  // Verifies the single manifest written by GenerateWithManifest.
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
  // No --key was given, so no key is recorded.
  EXPECT_EQ(manifest->key, QString());
  EXPECT_EQ(manifest->margin, 5);
  EXPECT_EQ(manifest->programVersion, GetProgramVersion());
  // The run's time must be within 600 seconds of now, which allows for a slow run.
  EXPECT_LE(std::abs(manifest->generated.secsTo(QDateTime::currentDateTime())), 600);
  EXPECT_TRUE(manifest->verified);
  EXPECT_EQ(manifest->silenceThresholdDb, -50);

  // With margin 5, each clip starts 5 s before the spot and lasts 10 s longer. For example, 10000
  // ms becomes 20000 ms, and 12000 ms becomes 22000 ms.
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
    // Size and hash are computed again from the file on disk, so the manifest must match the clip
    // as written.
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
    EXPECT_EQ(clip.verification->verdict, TVerdict::Ok) << clip.verification->detail.toStdString();
    EXPECT_TRUE(clip.verification->detail.startsWith(QStringLiteral("dura ")));
  }

  // In the file, the clips are named relative to the manifest's folder, so the folder can move.
  QFile file(manifest_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
  const QJsonObject first = json.value(QStringLiteral("clarigos")).toArray().first().toObject();
  // Only the file's name is stored, with no folder.
  EXPECT_EQ(first.value(QStringLiteral("archivo")).toString(),
            kStation + QStringLiteral("_20231116_100020.m4a"));
  // The aired start is stored as a local date and time with milliseconds and no offset.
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
  // Every file is copied, the manifest included. Its relative clip names resolve in the copy.
  for (const QString& name : QDir(out_).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(QDir(out_).filePath(name), QDir(copy).filePath(name)));
  EXPECT_EQ(Cli({QStringLiteral("verify"), QDir(copy).filePath(QStringLiteral("clarigos.json"))}).code, 0);

  const QString changed = Clip(out_, QStringLiteral("20231116_100020"));
  const QString deleted = Clip(out_, QStringLiteral("20231116_105955"));
  const QString renamed = Clip(out_, QStringLiteral("20231116_110030"));
  const QString newName = QDir(out_).filePath(QStringLiteral("otro nombre.m4a"));
  // The hash recorded in the manifest is taken before the edit, for the expected message.
  const QString recorded = FileSha256(changed);
  {
    // One byte of the container's text changes; the audio stays as it was.
    QFile file(changed);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qsizetype at = file.readAll().indexOf("Lavf");
    ASSERT_GE(at, 0);
    file.seek(at);
    // Overwrites the first byte of the first "Lavf" with "l". The size stays the same, so only the
    // hash shows the change.
    file.write("l");
  }
  ASSERT_TRUE(QFile::remove(deleted));
  // Verify reports where a renamed clip's content now lies, besides reporting the old name as
  // missing.
  ASSERT_TRUE(QFile::rename(renamed, newName));

  const TRun broken = Verify();
  EXPECT_EQ(broken.code, 1);
  // Three problem lines and a closing summary.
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
  // The hash and size are brought into line with the new file, leaving only the verdict, judged
  // again, to differ.
  first[QStringLiteral("sha256")] = FileSha256(clip);
  first[QStringLiteral("bytes")] = QFileInfo(clip).size();
  clips[0] = first;
  json[QStringLiteral("clarigos")] = clips;
  // Truncates before rewriting, so no tail of the old JSON remains after the new text.
  file.resize(0);
  file.write(QJsonDocument(json).toJson());
  file.close();

  const TRun run = Verify();
  EXPECT_EQ(run.code, 1);
  // The verdict's line and a summary.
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
  // --no-verify records the run as unverified, and no clip has a verdict. Verify still accepts
  // such a manifest.
  EXPECT_FALSE(manifest->verified);
  for (const TManifestClip& clip : manifest->clips) EXPECT_FALSE(clip.verification);
  EXPECT_EQ(Verify().code, 0);
  // A clip that no longer decodes (of the same size) is named even so.
  const QString clip = Clip(out_, QStringLiteral("20231116_110030"));
  QFile file(clip);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Replaces the contents with 'x' bytes of the same length, so the size check passes. The hash
  // and the decoding report the damage.
  file.write(QByteArray(int(file.size()), 'x'));
  file.close();
  const TRun broken = Verify();
  EXPECT_EQ(broken.code, 1);
  // Hash line, decoding line and summary.
  ASSERT_EQ(broken.out.size(), 3) << broken.out.join(u'\n').toStdString();
  EXPECT_TRUE(broken.out[0].startsWith(QStringLiteral("El clarigo \"%1\" cambió").arg(clip)));
  EXPECT_TRUE(broken.out[1].startsWith(
      QStringLiteral("El clarigo \"%1\" no se puede decodificar: no se puede abrir").arg(clip)))
      << broken.out[1].toStdString();
}

namespace {
QJsonObject JsonOf(const QString& path) {
  QFile file(path);
  // Gives an empty object when the file cannot be opened.
  return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

void WriteJson(const QString& path, const QJsonObject& json) {
  // Creates the parent folder, which the "abajo/m.json" case needs.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QJsonDocument(json).toJson());
}

// The manifest with its first clip (or every clip) changed by edit.
QJsonObject WithFirstClip(QJsonObject json, const std::function<void(QJsonObject&)>& edit,
                          bool every = false) {
  QJsonArray clips = json.value(QStringLiteral("clarigos")).toArray();
  // With every set, each clip is edited; otherwise only the first.
  for (qsizetype i = 0; i < (every ? clips.size() : 1); ++i) {
    QJsonObject clip = clips[i].toObject();
    edit(clip);
    clips[i] = clip;
  }
  json[QStringLiteral("clarigos")] = clips;
  return json;
}

// A run without verification, made consistent: verification inactive and no verdict on any clip.
// Only the edited length is then left to catch.
QJsonObject Unverified(QJsonObject json) {
  json[QStringLiteral("verificacion")] = QJsonObject{{QStringLiteral("activa"), false}};
  return WithFirstClip(
      json, [](QJsonObject& c) { c[QStringLiteral("veredicto")] = QJsonValue(); }, true);
}
}  // namespace

TEST_F(ManifestTest, VerifyRefusesAManifestThatProvesNothing) {
  ASSERT_EQ(GenerateWithManifest().code, 0);
  const QJsonObject json = JsonOf(manifest_);
  const QString name = kStation + QStringLiteral("_20231116_100020.m4a");
  const QString clip = Clip(out_, QStringLiteral("20231116_100020"));
  const qint64 bytes = QFileInfo(clip).size();
  struct Case {
    const char* what;
    QString file;  // where the edited manifest goes
    QJsonObject json;
    int code;
    QString line;  // the first line of the answer, or a part of it
  } cases[] = {
      {"clips named from a folder below, through ..", QDir(out_).filePath("abajo/m.json"),
       WithFirstClip(
           json, [](QJsonObject& c) { c["archivo"] = "../" + c["archivo"].toString(); }, true),
       1, QStringLiteral("el clarigo \"../%1\" está fuera de la carpeta del manifiesto").arg(name)},
      {"a clip named by its absolute path", QDir(out_).filePath("m.json"),
       WithFirstClip(json, [&](QJsonObject& c) { c["archivo"] = clip; }), 1,
       QStringLiteral("está fuera de la carpeta del manifiesto")},
      {"no clips", QDir(out_).filePath("m.json"),
       [&] {
         QJsonObject empty = json;
         empty["clarigos"] = QJsonArray();
         return empty;
       }(),
       1, QStringLiteral("no registra ningún clarigo")},
      {"no list of clips", QDir(out_).filePath("m.json"),
       [&] {
         QJsonObject none = json;
         none.remove("clarigos");
         return none;
       }(),
       1, QStringLiteral("no registra ningún clarigo")},
      {"a verified run's clip without a verdict", QDir(out_).filePath("m.json"),
       WithFirstClip(json, [](QJsonObject& c) { c["veredicto"] = QJsonValue(); }), 1,
       QStringLiteral("El clarigo \"%1\" no tiene veredicto aunque el manifiesto dice que se verificó.")
           .arg(clip)},
      {"another size", QDir(out_).filePath("m.json"),
       WithFirstClip(json, [&](QJsonObject& c) { c["bytes"] = bytes + 1; }), 1,
       QStringLiteral("El clarigo \"%1\" cambió: mide %2 bytes y el manifiesto registra %3.")
           .arg(clip)
           .arg(bytes)
           .arg(bytes + 1)},
      {"another length, in a run without verification", QDir(out_).filePath("m.json"),
       WithFirstClip(Unverified(json), [](QJsonObject& c) { c["duracionClarigoMs"] = 25000; }), 1,
       QStringLiteral("El clarigo \"%1\" cambió: dura 20.00 s y el manifiesto registra 25.00 s.").arg(clip)},
      {"a size of nothing", QDir(out_).filePath("m.json"),
       WithFirstClip(json, [](QJsonObject& c) { c["bytes"] = 0; }), 1,
       QStringLiteral("a un clarigo le falta el archivo, el tamaño, el SHA-256")},
      {"a SHA-256 in capitals", QDir(out_).filePath("m.json"),
       WithFirstClip(json, [](QJsonObject& c) { c["sha256"] = c["sha256"].toString().toUpper(); }), 0,
       QStringLiteral("los 3 clarigos están en orden")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteJson(c.file, c.json);
    const TRun run = Cli({QStringLiteral("verify"), c.file}, 60000);
    EXPECT_EQ(run.code, c.code) << run.out.join(u'\n').toStdString();
    EXPECT_TRUE(run.out.value(0).contains(c.line)) << run.out.join(u'\n').toStdString();
    // Each edited manifest is removed before the next case writes its own.
    QFile::remove(c.file);
  }
}

TEST_F(ManifestTest, VerifyReadsNothingButRegularFiles) {
  ASSERT_EQ(GenerateWithManifest().code, 0);
  const QString fifo = QDir(out_).filePath(QStringLiteral("tuberia.json"));
  ASSERT_EQ(TestEnv::Run(QStringLiteral("mkfifo"), {fifo}), 0);
  // A FIFO and a device are both refused before anything is read, with one line naming the path.
  for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
    SCOPED_TRACE(path.toStdString());
    const TRun run = Cli({QStringLiteral("verify"), path}, 60000);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out,
              QStringList{QStringLiteral("No se pudo leer el manifiesto \"%1\": no es un archivo normal "
                                         "(es una carpeta, un dispositivo, una tubería o no existe).")
                              .arg(path)});
  }
  // A missing clip is looked for among the regular files of the manifest's folder only: a FIFO and a link
  // to a device of its name's kind are passed over, not read.
  ASSERT_TRUE(QFile::remove(fifo));
  const QString missing = Clip(out_, QStringLiteral("20231116_100020"));
  ASSERT_TRUE(QFile::remove(missing));
  ASSERT_EQ(TestEnv::Run(QStringLiteral("mkfifo"), {QDir(out_).filePath(QStringLiteral("tuberia.m4a"))}), 0);
  // A link named like a clip to /dev/zero. Like the FIFO, it is passed over while looking for the
  // missing clip's content.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), QDir(out_).filePath(QStringLiteral("cero.m4a"))));
  const TRun run = Cli({QStringLiteral("verify"), manifest_}, 60000);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out.value(0), QStringLiteral("El clarigo \"%1\" no existe.").arg(missing));
  // The missing clip's line and a summary: neither the FIFO nor the link turns up as the clip's
  // new place.
  EXPECT_EQ(run.out.size(), 2) << run.out.join(u'\n').toStdString();
}

TEST_F(ManifestTest, AnExistingManifestOrCertificateIsReplacedOnlyWithForce) {
  const QString certificate = QDir(out_).filePath(QStringLiteral("certificado.pdf"));
  for (const QString& file : {manifest_, certificate}) {
    QFile earlier(file);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    // Eight bytes. The size checked below shows the earlier certificate stayed in place.
    earlier.write("anterior");
  }
  const QStringList options{
      QStringLiteral("--out"),      out_,      QStringLiteral("--margin"),      QStringLiteral("5"),
      QStringLiteral("--manifest"), manifest_, QStringLiteral("--certificate"), certificate};
  const TRun refused = Generate(options);
  // Exit code 2, and the refusal comes before any cutting, as the empty list of clips shows.
  EXPECT_EQ(refused.code, 2);
  EXPECT_TRUE(refused.err.contains(
      QStringLiteral("Ya existe el archivo de --manifest: %1; no se reemplaza sin --force.").arg(manifest_)))
      << refused.err.toStdString();
  EXPECT_EQ(QDir(out_).entryList({QStringLiteral("*.m4a")}, QDir::Files), QStringList()) << "nothing cut";
  // With the manifest moved aside, the existing certificate alone still refuses the run.
  ASSERT_TRUE(QFile::rename(manifest_, manifest_ + QStringLiteral(".aparte")));
  EXPECT_EQ(Generate(options).code, 2) << "the certificate is kept too";
  EXPECT_EQ(QFileInfo(certificate).size(), 8);
  ASSERT_TRUE(QFile::rename(manifest_ + QStringLiteral(".aparte"), manifest_));

  // --force replaces both. The new certificate names the hash of the new manifest.
  const TRun forced = Generate(options + QStringList{QStringLiteral("--force")});
  EXPECT_EQ(forced.code, 0) << forced.err.toStdString();
  QString reason;
  EXPECT_TRUE(ReadManifest(manifest_, reason)) << reason.toStdString();
  EXPECT_TRUE(
      PdfText(certificate).contains(QStringLiteral("SHA-256 del manifiesto: ") + FileSha256(manifest_)));
  EXPECT_EQ(forced.manifest, manifest_);
}

TEST_F(ManifestTest, TheManifestMayGoIntoTheFolderThatOutMakes) {
  // A folder that does not exist yet, which --out creates. A manifest inside it is accepted.
  const QString folder = QDir(out_).filePath(QStringLiteral("nueva/semana"));
  const QString manifest = QDir(folder).filePath(QStringLiteral("m.json"));
  const TRun run = Generate({QStringLiteral("--out"), folder, QStringLiteral("--margin"), QStringLiteral("5"),
                             QStringLiteral("--manifest"), manifest});
  EXPECT_EQ(run.code, 0) << run.err.toStdString() << run.out.join(u'\n').toStdString();
  EXPECT_EQ(Cli({QStringLiteral("verify"), manifest}).code, 0);
  // Any other folder that does not exist is still refused, and so is one that does not hold the clips
  // (verify would refuse a clip outside the manifest's folder).
  for (const QString& other : {QDir(out_).filePath(QStringLiteral("otra/m.json")),
                               QDir(TestEnv::NewTempFolder(QStringLiteral("aparte"))).filePath("m.json")}) {
    // No margin is given. Both refusals come from the manifest's place, with exit code 2.
    const TRun elsewhere = Generate({QStringLiteral("--out"), folder, QStringLiteral("--manifest"), other});
    EXPECT_EQ(elsewhere.code, 2) << other.toStdString();
  }
}

TEST_F(ManifestTest, TwoBatchesIntoOneFolderKeepTwoRecordsThatVerifyChecks) {
  const QString firstPdf = QDir(out_).filePath(QStringLiteral("primero.pdf"));
  const QString secondPdf = QDir(out_).filePath(QStringLiteral("segundo.pdf"));
  // --key limits each batch to one spot, so the two batches cut different clips into one folder.
  const TRun first = Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("5"),
                               QStringLiteral("--key"), QStringLiteral("DENTRO"),
                               QStringLiteral("--certificate"), firstPdf});
  ASSERT_EQ(first.code, 0) << first.err.toStdString();
  const TRun second = Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"),
                                QStringLiteral("5"), QStringLiteral("--key"), QStringLiteral("SIGUIENTE"),
                                QStringLiteral("--certificate"), secondPdf});
  ASSERT_EQ(second.code, 0) << second.err.toStdString();

  const QStringList manifests = QDir(out_).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  ASSERT_EQ(manifests.size(), 2) << manifests.join(u' ').toStdString();
  for (const QString& name : manifests)
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^clarigos_\\d{8}_\\d{6}(_2)?\\.json$")).match(name).hasMatch())
        << name.toStdString();
  // Each certificate names its own manifest.
  const QString firstManifest = first.manifest;
  const QString secondManifest = second.manifest;
  ASSERT_NE(firstManifest, secondManifest);
  EXPECT_TRUE(
      PdfText(firstPdf).contains(QStringLiteral("SHA-256 del manifiesto: ") + FileSha256(firstManifest)));
  EXPECT_TRUE(
      PdfText(secondPdf).contains(QStringLiteral("SHA-256 del manifiesto: ") + FileSha256(secondManifest)));

  // Given a folder, verify checks each manifest in it and closes with a count.
  const TRun holds = Cli({QStringLiteral("verify"), out_});
  EXPECT_EQ(holds.code, 0) << holds.out.join(u'\n').toStdString();
  EXPECT_EQ(holds.out.last(), QStringLiteral("Los 2 manifiestos de la carpeta están en orden."));

  // One byte of the older batch's clip changes: its manifest fails, the other still holds.
  const QString older = Clip(out_, QStringLiteral("20231116_100020"));
  QFile file(older);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const qsizetype at = file.readAll().indexOf("Lavf");
  ASSERT_GE(at, 0);
  file.seek(at);
  file.write("l");
  file.close();
  const TRun broken = Cli({QStringLiteral("verify"), out_});
  EXPECT_EQ(broken.code, 1);
  EXPECT_TRUE(
      broken.out.join(u'\n').contains(QStringLiteral("El clarigo \"%1\" cambió: su SHA-256").arg(older)))
      << broken.out.join(u'\n').toStdString();
  // The second manifest holds one clip, so its line uses the singular.
  EXPECT_TRUE(broken.out.join(u'\n').contains(
      QStringLiteral("Manifiesto \"%1\" (SHA-256 %2): el clarigo está en orden.")
          .arg(secondManifest, FileSha256(secondManifest))));
  // Only the older batch's manifest fails: 1 of 2.
  EXPECT_EQ(broken.out.last(), QStringLiteral("1 de 2 manifiestos de la carpeta tienen problemas."));
}

TEST_F(ManifestTest, VerifyOfAFolderPassesOverOtherJsonAndNeedsAManifest) {
  const QString notes = QDir(out_).filePath(QStringLiteral("notas.json"));
  WriteJson(notes, QJsonObject{{QStringLiteral("estacion"), kStation}});
  const TRun none = Cli({QStringLiteral("verify"), out_});
  EXPECT_EQ(none.code, 1);
  // Other JSON is skipped with a line naming it. A folder without a manifest fails with exit code
  // 1.
  EXPECT_EQ(none.out,
            (QStringList{QStringLiteral("Se omite \"%1\": no es un manifiesto de clarigos.").arg(notes),
                         QStringLiteral("No hay manifiestos de clarigos en la carpeta \"%1\".").arg(out_)}));
  ASSERT_EQ(GenerateWithManifest().code, 0);
  // A half-written manifest that a killed run left under its hidden temporary name is no manifest.
  QFile leftover(QDir(out_).filePath(QStringLiteral(".clarigos_20231116_120000.json.4242-1.tmp.json")));
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.write("{\"formato\": \"manifiesto de clar");
  leftover.close();
  EXPECT_EQ(Cli({QStringLiteral("verify"), out_}).code, 0);
  // A damaged manifest is not passed over.
  WriteJson(QDir(out_).filePath(QStringLiteral("roto.json")), QJsonObject{{QStringLiteral("formato"), 3}});
  EXPECT_EQ(Cli({QStringLiteral("verify"), out_}).code, 1);
}
