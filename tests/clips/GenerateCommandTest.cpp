// clarigos-cli generate, run as the real program on a home with a DALET station and ffmpeg recordings:
// the clips it cuts, the paths and final message it prints, its exit codes and the stored output folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "CliGenerateFixture.h"
#include "Recordings.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"

// Runs the command-line program through fixture helpers: Place and MarkedRecording lay down
// recordings with loud tones at chosen seconds, WriteDalet writes the day's log rows, and Generate
// or Cli run a subcommand and hand back its exit code, stdout lines, stderr and manifest path.
// Each test checks the exit code, the exact printed lines, the files left in the output folder,
// and, through ProbeAudio, each clip's length and where its tone falls. StoredOutputFolder reads
// back the station's kept folder, so a test can tell whether a run changed it. Exit 0 means every
// row was cut, 1 means some rows failed while others were cut, and 2 means the arguments or folder
// were refused with nothing cut.
class GenerateCommandTest : public CliGenerateTest {};

TEST_F(GenerateCommandTest, CutsEveryListedRowPrintsThePathsAndStoresTheFolder) {
  // The hour-long recording's tone fills 10:59:55-11:00:00 and the next recording's first tone
  // fills 11:00:00-11:00:05, so CRUZA's ten seconds are loud on both sides of the seam.
  Place(MarkedRecording(3600, {{3595, 3600}}), At(10, 0, 0));
  Place(MarkedRecording(64, {{0, 5}, {20, 30}}), At(11, 0, 0));
  WriteDalet({{QStringLiteral("10:59:55"), 10, QStringLiteral("CRUZA")},
              {QStringLiteral("11:00:20"), 10, QStringLiteral("DENTRO")}});

  // With a 5 s margin each 10 s row gives a 20 s clip: CRUZA runs 10:59:50-11:00:10 and DENTRO
  // runs 11:00:15-11:00:35, so both tones sit at 5-15 s.
  const TRun run = Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("5")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  const QStringList clips{Clip(out_, QStringLiteral("20231116_105955")),
                          Clip(out_, QStringLiteral("20231116_110020"))};
  const QStringList expected =
      clips + QStringList{QStringLiteral("Se generaron 2 de 2 clarigos."),
                          QStringLiteral("Los archivos fueron generados en la carpeta:"),
                          out_ + QDir::separator()};
  // Stdout holds nothing but the clip paths in row order, the count, and the folder with a
  // trailing separator, so any extra line fails the comparison.
  EXPECT_EQ(run.out, expected);
  // The batch leaves its record beside the clips, under a name of its own.
  EXPECT_EQ(QFileInfo(run.manifest).absolutePath(), out_);
  // The manifest is named by the pattern clarigos_ followed by eight digits, an underscore, six
  // digits and .json.
  EXPECT_TRUE(QFileInfo(run.manifest)
                  .fileName()
                  .contains(QRegularExpression(QStringLiteral(R"(^clarigos_\d{8}_\d{6}\.json$)"))))
      << run.manifest.toStdString();
  EXPECT_TRUE(QFileInfo(run.manifest).isFile());
  for (const QString& clip : clips) {
    const TAudioFacts facts = ProbeAudio(clip);
    ASSERT_TRUE(facts.readable) << facts.error.toStdString();
    EXPECT_NEAR(facts.seconds, 20, 0.2);
    // Bridging with a 0.2 s tolerance lets the crossing clip's tone, which is cut at the hour
    // seam, count as one stretch, the same as the clip cut from a single recording.
    const std::vector<TLoudStretch> loud = Bridged(facts.loud, 0.2);
    ASSERT_EQ(loud.size(), 1u) << clip.toStdString();
    EXPECT_NEAR(loud.front().from, 5, 0.2);
    EXPECT_NEAR(loud.front().to, 15, 0.2);
  }
  // Passing --out also stores that folder for the station.
  EXPECT_EQ(StoredOutputFolder(), out_ + QDir::separator());
  // Progress goes to stderr, which is what keeps stdout equal to the expected list above.
  EXPECT_TRUE(run.err.contains(QStringLiteral("Generando clarigos ..."))) << run.err.toStdString();
}

// The INI margin of 3 s makes DENTRO's clip 10 + 2×3 = 16 s, and the 12:30 row has no recording,
// so it fails after DENTRO is cut.
TEST_F(GenerateCommandTest, FailedRowsGiveExitOneAfterTheOtherClipsAreMade) {
  Place(MarkedRecording(64, {{20, 30}}), At(11, 0, 0));
  WriteDalet({{QStringLiteral("11:00:20"), 10, QStringLiteral("DENTRO")},
              {QStringLiteral("12:30:00"), 10, QStringLiteral("SIN AUDIO")}});
  QFile ini(QDir(home_).filePath(QStringLiteral("clarigos.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[CONFIG]\nSegundos=3\n");
  ini.close();

  // With no --out and no --margin, the station's stored folder and the INI's Segundos are used.
  const TRun run = Generate();  // the station's folder and the INI's margin
  EXPECT_EQ(run.code, 1);
  const QString clip = Clip(stationOutput_, QStringLiteral("20231116_110020"));
  // Only the first three lines are fixed; the error details after them are matched loosely below.
  ASSERT_GE(run.out.size(), 3);
  EXPECT_EQ(run.out.value(0), clip);
  EXPECT_EQ(run.out.value(1), QStringLiteral("Se generaron 1 de 2 clarigos."));
  EXPECT_EQ(run.out.value(2), QStringLiteral("Ocurrieron los siguientes errores:"));
  EXPECT_TRUE(run.out.join(u'\n').contains(QStringLiteral("en que comienza el spot del:")))
      << run.out.join(u'\n').toStdString();
  EXPECT_NEAR(ProbeAudio(clip).seconds, 16, 0.2);
  EXPECT_EQ(QFileInfo(run.manifest).absolutePath(), stationOutput_);
  // Only the manifest and the one clip are left: the failed row writes nothing.
  EXPECT_EQ(QDir(stationOutput_).entryList(QDir::Files),
            (QStringList{QFileInfo(run.manifest).fileName(), QFileInfo(clip).fileName()}));
  EXPECT_EQ(StoredOutputFolder(), stationOutput_ + QDir::separator());
}

// The cases are a missing --station, a station name that is not accepted, a date in the wrong
// format, a start after the end, a margin that is not a number, an unknown kind, an empty kinds
// list, a kinds list of separators only, an unknown option, and a stray argument.
TEST_F(GenerateCommandTest, BadUsageExitsTwoAndCutsNothing) {
  Place(MarkedRecording(64, {{20, 30}}), At(11, 0, 0));
  WriteDalet({{QStringLiteral("11:00:20"), 10, QStringLiteral("DENTRO")}});
  const QStringList day{QStringLiteral("--from"), QStringLiteral("2023-11-16"), QStringLiteral("--to"),
                        QStringLiteral("2023-11-16")};
  const QStringList station{QStringLiteral("--station"), kStation};
  const std::vector<QStringList> cases{
      day,
      QStringList{QStringLiteral("--station"), QStringLiteral("Radio Sur")} + day,
      station + QStringList{QStringLiteral("--from"), QStringLiteral("16/11/2023"), QStringLiteral("--to"),
                            QStringLiteral("2023-11-16")},
      station + QStringList{QStringLiteral("--from"), QStringLiteral("2023-11-17"), QStringLiteral("--to"),
                            QStringLiteral("2023-11-16")},
      station + day + QStringList{QStringLiteral("--margin"), QStringLiteral("cinco")},
      station + day + QStringList{QStringLiteral("--kinds"), QStringLiteral("noticias")},
      station + day + QStringList{QStringLiteral("--kinds"), QString()},
      station + day + QStringList{QStringLiteral("--kinds"), QStringLiteral(" , ")},
      station + day + QStringList{QStringLiteral("--salida"), out_},
      station + day + QStringList{QStringLiteral("sobrante")},
  };
  for (const QStringList& args : cases) {
    const TRun run = Cli(QStringList{QStringLiteral("generate")} + args);
    EXPECT_EQ(run.code, 2) << args.join(u' ').toStdString();
    // Refused usage prints nothing on stdout and explains on stderr.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.join(u'\n').toStdString();
    EXPECT_FALSE(run.err.trimmed().isEmpty()) << args.join(u' ').toStdString();
  }
  // No case created the station's folder or wrote into out_.
  EXPECT_FALSE(QDir(stationOutput_).exists());
  EXPECT_TRUE(QDir(out_).isEmpty());

  // Clearing station 1's output folder leaves the command with no folder at all, which is refused
  // with a message naming --out.
  ASSERT_EQ(Cli({QStringLiteral("station"), QStringLiteral("set"), QStringLiteral("1"),
                 QStringLiteral("--output"), QString()})
                .code,
            0);
  const TRun noFolder = Generate();
  EXPECT_EQ(noFolder.code, 2);
  EXPECT_TRUE(noFolder.err.contains(QStringLiteral("--out"))) << noFolder.err.toStdString();
}

TEST_F(GenerateCommandTest, HandWrittenIniWithQuotedTemplatesAndOtherLetterCaseIsObeyed) {
  // These are the same recordings and rows as the first test, so only the INI's settings change
  // the result.
  Place(MarkedRecording(3600, {{3595, 3600}}), At(10, 0, 0));
  Place(MarkedRecording(64, {{0, 5}, {20, 30}}), At(11, 0, 0));
  WriteDalet({{QStringLiteral("10:59:55"), 10, QStringLiteral("CRUZA")},
              {QStringLiteral("11:00:20"), 10, QStringLiteral("DENTRO")}});
  // Written by hand on a Windows booth: CR LF, comments, names in their own letter case, the templates
  // with their double quotes exactly as the README shows them, and a margin of 0.
  const QByteArray handWritten =
      "; cabina de Radio Norte\r\n[Config]\r\nsegundos=0\r\n\r\n[MP4BOX]\r\n"
      "EXEPATH=" CLARIGOS_SPLIT_EXE
      "\r\n"
      "# los parametros van entre comillas\r\n"
      "SPLITPARAMS=-splitx %TIEMPOS% \"%ARCHIVO_ORIGEN%\" -out \"%ARCHIVO_DESTINO%\" -tmp \"%RUTA_TEMP%\"\r\n"
      "catparams = -cat \"%ARCHIVO_FIN%\" \"%ARCHIVO_INICIO%\" -out \"%ARCHIVO_DESTINO%\"\r\n";
  QFile ini(QDir(home_).filePath(QStringLiteral("clarigos.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(handWritten);
  ini.close();

  const TRun run = Generate({QStringLiteral("--out"), out_});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  for (const QString& stamp : {QStringLiteral("20231116_105955"), QStringLiteral("20231116_110020")}) {
    // Margin 0 shows that the [Config] section and the segundos key are read despite their letter
    // case.
    const TAudioFacts facts = ProbeAudio(Clip(out_, stamp));
    ASSERT_TRUE(facts.readable) << stamp.toStdString() << ": " << facts.error.toStdString();
    EXPECT_NEAR(facts.seconds, 10, 0.2) << stamp.toStdString();  // margin 0, from [Config] segundos
  }
  // Every key was found, so nothing was written back: the file is as its author left it.
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_EQ(ini.readAll(), handWritten);
}

// Each case names an unusable --out: a plain file, a path under /proc that cannot be made, one
// that cannot be written, the recordings root itself, and a path whose ".." resolves back inside
// the recordings.
TEST_F(GenerateCommandTest, AWrongOutputFolderExitsTwoAndIsNeitherStoredNorCut) {
  Place(MarkedRecording(64, {{20, 30}}), At(11, 0, 0));
  WriteDalet({{QStringLiteral("11:00:20"), 10, QStringLiteral("DENTRO")}});
  const QString file = QDir(out_).filePath(QStringLiteral("archivo.txt"));
  QFile plain(file);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  struct Case {
    const char* what;
    QString folder;
    QString message;
  } cases[] = {
      {"a file", file, QStringLiteral("no es una carpeta")},
      {"a folder that cannot be made", QStringLiteral("/proc/clarigos"), QStringLiteral("No se pudo crear")},
      {"a folder that cannot be written", QStringLiteral("/proc/1"), QStringLiteral("No se puede escribir")},
      {"the recordings folder", root_, QStringLiteral("dentro de la carpeta de grabaciones")},
      {"inside the recordings", MonthPath(At(11, 0, 0)) + QStringLiteral("/../clarigos"),
       QStringLiteral("dentro de la carpeta de grabaciones")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TRun run = Generate({QStringLiteral("--out"), c.folder});
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.join(u'\n').toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    // A refused folder never replaces the stored one.
    EXPECT_EQ(StoredOutputFolder(), stationOutput_ + QDir::separator());
  }
  // Hidden files are listed too, so no manifest or temporary file was left in out_.
  EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("archivo.txt")});
  // The ".." case must not have created its folder beside the month folders.
  EXPECT_FALSE(QFileInfo::exists(QDir(root_).filePath(QStringLiteral("clarigos"))));
}

TEST_F(GenerateCommandTest, StationNamesMatchExactlyFirstThenAloneIgnoringCase) {
  // An older catalogue may hold names that differ only in letter case; each has its own day's log.
  WriteDalet({{QStringLiteral("11:00:20"), 10, QStringLiteral("MINUSCULAS")}});
  const QString lower = TestEnv::NewTempFolder(QStringLiteral("dalet-minusculas"));
  ASSERT_TRUE(QFile::copy(QDir(dalet_).filePath(QStringLiteral("20231116.txt")),
                          QDir(lower).filePath(QStringLiteral("20231116.txt"))));
  WriteDalet({{QStringLiteral("11:00:20"), 10, QStringLiteral("EXACTO")}});
  {
    TDBConnection config(kProtocolSQLite);
    config.SetDatabase(QDir(home_).filePath(QStringLiteral("Config.db")));
    config.Connect();
    // The doubled quotes are SQL escapes; the stored value has the same quoted-date-pattern shape
    // as the fixture's booth, but points at the copied log.
    const QString booth = QStringLiteral("'''%1/''yyyymmdd''.txt'''").arg(lower);
    EjecutaSQL(&config, QStringLiteral("INSERT INTO Estaciones (Nombre, CabinaIP, Extra, Borrado) VALUES "
                                       "('radio norte', %1, 'DALET', 0), ('Radio Sur', %1, 'DALET', 0)")
                            .arg(booth));
  }
  struct Case {
    QString given;
    int code;
    // An empty key means the station is refused and no row is listed.
    QString key;  // the key of the listed row: whose log was read
  } cases[] = {
      {QStringLiteral("Radio Norte"), 0, QStringLiteral("EXACTO")},
      {QStringLiteral("  Radio Norte "), 0, QStringLiteral("EXACTO")},
      {QStringLiteral("radio norte"), 0, QStringLiteral("MINUSCULAS")},
      {QStringLiteral("2"), 0, QStringLiteral("MINUSCULAS")},
      {QStringLiteral("radio SUR"), 0, QStringLiteral("MINUSCULAS")},
      {QStringLiteral("RADIO NORTE"), 2, QString()},
      {QStringLiteral("Radio Oeste"), 2, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.toStdString());
    const TRun run =
        Cli({QStringLiteral("list"), QStringLiteral("--station"), c.given, QStringLiteral("--from"),
             QStringLiteral("2023-11-16"), QStringLiteral("--to"), QStringLiteral("2023-11-16")});
    EXPECT_EQ(run.code, c.code) << run.err.toStdString();
    // A read log gives two lines, the second being the row, with its key between tabs.
    EXPECT_EQ(run.out.size(), c.key.isEmpty() ? 0 : 2);
    if (!c.key.isEmpty()) {
      EXPECT_TRUE(run.out.value(1).contains(u'\t' + c.key + u'\t')) << run.out.value(1).toStdString();
    }
  }
  // The refusal of an ambiguous name lists the candidates with their IDs.
  EXPECT_TRUE(Cli({QStringLiteral("list"), QStringLiteral("--station"), QStringLiteral("RADIO NORTE"),
                   QStringLiteral("--from"), QStringLiteral("2023-11-16"), QStringLiteral("--to"),
                   QStringLiteral("2023-11-16")})
                  .err.contains(QStringLiteral("radio norte (ID 2)")));

  // New names are trimmed; one equal to another ignoring case, or holding a control character, is refused.
  const QString refused[] = {QStringLiteral("RADIO SUR"), QStringLiteral(" Radio Sur"),
                             QStringLiteral("Radio\tEste"), QStringLiteral("Radio\nEste")};
  for (const QString& name : refused) {
    const TRun run = Cli({QStringLiteral("station"), QStringLiteral("add"), QStringLiteral("--name"), name});
    EXPECT_EQ(run.code, 2) << name.toStdString();
    // Each refusal is one line of stderr.
    EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
  }
  const TRun added = Cli({QStringLiteral("station"), QStringLiteral("add"), QStringLiteral("--name"),
                          QStringLiteral("  Radio Este  ")});
  EXPECT_EQ(added.code, 0);
  // The station listing shows the added name trimmed, between tabs.
  EXPECT_TRUE(Cli({QStringLiteral("stations")}).out.join(u'\n').contains(QStringLiteral("\tRadio Este\t")));
}
