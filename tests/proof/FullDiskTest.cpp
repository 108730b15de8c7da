// A disk that fills up during a batch: the clip that does not fit says why, the count stays honest. The
// batch runs as the real program in a mount namespace of its own, where the output folder is a small
// tmpfs; a machine that allows no such namespace skips the test.
#include <QDir>
#include <QFileInfo>

#include "CliGenerateFixture.h"
#include "ProofRecordings.h"

namespace {
// Mounts a tmpfs of the size given ($1) on the folder given ($2), then runs the rest of the arguments.
const QString kOnSmallDisk = QStringLiteral(
    "mount -t tmpfs -o size=\"$1\" clarigos-prueba \"$2\" || exit 97\n"
    "shift 2\n"
    "exec \"$@\"\n");
constexpr int kNoSmallDisk = 97;
}  // namespace

class FullDiskTest : public CliGenerateTest {
 protected:
  TRun CliOnSmallDisk(const QString& size, const QStringList& args) const {
    TRun run;
    QString out;
    run.code = TestEnv::Run(
        QStringLiteral("unshare"),
        QStringList{QStringLiteral("--map-root-user"), QStringLiteral("--mount"), QStringLiteral("sh"),
                    QStringLiteral("-c"), kOnSmallDisk, QStringLiteral("sh"), size, out_,
                    QStringLiteral(CLARIGOS_CLI_EXE), QStringLiteral("--home"), home_} +
            args,
        &out, &run.err);
    TakeOutput(run, out);
    return run;
  }
};

TEST_F(FullDiskTest, TheClipThatDoesNotFitSaysThatTheDiskIsFull) {
  const TRun probe = CliOnSmallDisk(QStringLiteral("64k"), {QStringLiteral("stations")});
  if (probe.code != 0)
    GTEST_SKIP() << "no mount namespace with a tmpfs here (" << probe.code
                 << "): " << probe.err.toStdString();
  Place(ToneRecording(64), At(10, 0, 0));
  WriteDalet({{QStringLiteral("10:00:05"), 2, QStringLiteral("CHICO")},
              {QStringLiteral("10:00:10"), 50, QStringLiteral("GRANDE")}});
  // One after the other: the small clip (about 16 KB) fits in 64 KB, the large one (about 200 KB) does not.
  const TRun run =
      CliOnSmallDisk(QStringLiteral("64k"),
                     GenerateArguments({QStringLiteral("--out"), out_, QStringLiteral("--margin"),
                                        QStringLiteral("1"), QStringLiteral("--jobs"), QStringLiteral("1")}));
  ASSERT_NE(run.code, kNoSmallDisk) << run.err.toStdString();
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(
      run.out,
      (QStringList{
          Clip(out_, QStringLiteral("20231116_100005")), QStringLiteral("Se generaron 1 de 2 clarigos."),
          QStringLiteral("Ocurrieron los siguientes errores:"),
          QStringLiteral("- GRANDE SPOT GRANDE: Ocurrió un error al generar el archivo: \"%1\"; no queda "
                         "espacio en el disco.")
              .arg(Clip(out_, QStringLiteral("20231116_100010")))}))
      << run.err.toStdString();
  // The batch's record of the clip it made still fits.
  EXPECT_EQ(QFileInfo(run.manifest).absolutePath(), out_);
}
