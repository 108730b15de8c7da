// clarigos-cli generate, run as the real program on a home with a DALET station and ffmpeg recordings:
// the clips it cuts, the paths and final message it prints, its exit codes and the stored output folder.
#include <QDir>
#include <QFile>

#include "ClipsFixture.h"
#include "Recordings.h"
#include "TestEnv.h"

namespace {
struct TDaletItem {
  QString at;  // "HH:NN:SS"
  int seconds;
  QString key;
};

struct TRun {
  int code = -1;
  QStringList out;  // stdout lines
  QString err;
};
}  // namespace

class GenerateCommandTest : public ClipsTest {
 protected:
  void SetUp() override {
    ClipsTest::SetUp();
    home_ = TestEnv::NewTempFolder(QStringLiteral("home"));
    dalet_ = TestEnv::NewTempFolder(QStringLiteral("dalet"));
    stationOutput_ = QDir(home_).filePath(QStringLiteral("salida"));
    const TRun added =
        Cli({QStringLiteral("station"), QStringLiteral("add"), QStringLiteral("--name"), kStation,
             QStringLiteral("--booth"), u'\'' + dalet_ + QStringLiteral("/'yyyymmdd'.txt'"),
             QStringLiteral("--recordings"), root_, QStringLiteral("--output"), stationOutput_,
             QStringLiteral("--extra"), QStringLiteral(" dalet ")});
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
  }

  TRun Cli(const QStringList& args) const {
    TRun run;
    QString out;
    run.code = TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE),
                            QStringList{QStringLiteral("--home"), home_} + args, &out, &run.err);
    run.out = out.split(u'\n', Qt::SkipEmptyParts);
    return run;
  }

  TRun Generate(const QStringList& extra = {}) const {
    return Cli(QStringList{QStringLiteral("generate"), QStringLiteral("--station"), kStation,
                           QStringLiteral("--from"), QStringLiteral("2023-11-16"), QStringLiteral("--to"),
                           QStringLiteral("2023-11-16")} +
               extra);
  }

  // The day's DALET file: 158-character lines (Siglas 13, Fecha 9, DurAire 7, Clave 16, Titulo 40,
  // Descripcion 32, Fuente 35, Codigo 6).
  void WriteDalet(const std::vector<TDaletItem>& items) const {
    QFile file(QDir(dalet_).filePath(QStringLiteral("20231116.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const TDaletItem& item : items) {
      const QString line = QStringLiteral("NORTE").leftJustified(13) + item.at.rightJustified(9) +
                           QString::number(item.seconds).rightJustified(7) + item.key.leftJustified(16) +
                           (QStringLiteral("SPOT ") + item.key).leftJustified(40) +
                           QStringLiteral("COMERCIAL").leftJustified(32) +
                           QStringLiteral("CARTUCHERA").leftJustified(35) +
                           QStringLiteral("C").leftJustified(6);
      ASSERT_EQ(line.size(), 158);
      file.write((line + QStringLiteral("\r\n")).toLatin1());
    }
  }

  // The station's stored output folder, as "stations" lists it.
  QString StoredOutputFolder() const {
    const TRun stations = Cli({QStringLiteral("stations")});
    for (const QString& line : stations.out) {
      const QStringList cells = line.split(u'\t');
      if (cells.value(1) == kStation) return cells.value(4);
    }
    return QString();
  }

  QString Clip(const QString& folder, const QString& stamp) const {
    return QDir(folder).filePath(kStation + u'_' + stamp + QStringLiteral(".m4a"));
  }

  static inline const QString kStation = QStringLiteral("Radio Norte");
  QString home_, dalet_, stationOutput_;
};

TEST_F(GenerateCommandTest, CutsEveryListedRowPrintsThePathsAndStoresTheFolder) {
  Place(MarkedRecording(3600, {{3595, 3600}}), At(10, 0, 0));
  Place(MarkedRecording(64, {{0, 5}, {20, 30}}), At(11, 0, 0));
  WriteDalet({{QStringLiteral("10:59:55"), 10, QStringLiteral("CRUZA")},
              {QStringLiteral("11:00:20"), 10, QStringLiteral("DENTRO")}});

  const TRun run = Generate({QStringLiteral("--out"), out_, QStringLiteral("--margin"), QStringLiteral("5")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  const QStringList clips{Clip(out_, QStringLiteral("20231116_105955")),
                          Clip(out_, QStringLiteral("20231116_110020"))};
  const QStringList expected =
      clips +
      QStringList{QStringLiteral("Los archivos fueron generados en la carpeta:"), out_ + QDir::separator()};
  EXPECT_EQ(run.out, expected);
  for (const QString& clip : clips) {
    const TAudioFacts facts = ProbeAudio(clip);
    ASSERT_TRUE(facts.readable) << facts.error.toStdString();
    EXPECT_NEAR(facts.seconds, 20, 0.2);
    const std::vector<TLoudStretch> loud = Bridged(facts.loud, 0.2);
    ASSERT_EQ(loud.size(), 1u) << clip.toStdString();
    EXPECT_NEAR(loud.front().from, 5, 0.2);
    EXPECT_NEAR(loud.front().to, 15, 0.2);
  }
  EXPECT_EQ(StoredOutputFolder(), out_ + QDir::separator());
  EXPECT_TRUE(run.err.contains(QStringLiteral("Generando clarigos ..."))) << run.err.toStdString();
}

TEST_F(GenerateCommandTest, FailedRowsGiveExitOneAfterTheOtherClipsAreMade) {
  Place(MarkedRecording(64, {{20, 30}}), At(11, 0, 0));
  WriteDalet({{QStringLiteral("11:00:20"), 10, QStringLiteral("DENTRO")},
              {QStringLiteral("12:30:00"), 10, QStringLiteral("SIN AUDIO")}});
  QFile ini(QDir(home_).filePath(QStringLiteral("clarigos.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[CONFIG]\nSegundos=3\n");
  ini.close();

  const TRun run = Generate();  // the station's folder and the INI's margin
  EXPECT_EQ(run.code, 1);
  const QString clip = Clip(stationOutput_, QStringLiteral("20231116_110020"));
  ASSERT_GE(run.out.size(), 3);
  EXPECT_EQ(run.out.value(0), clip);
  EXPECT_EQ(run.out.value(1), QStringLiteral("Error: Ocurrieron los siguientes errores:"));
  EXPECT_TRUE(run.out.join(u'\n').contains(QStringLiteral("en que comienza el spot del:")))
      << run.out.join(u'\n').toStdString();
  EXPECT_NEAR(ProbeAudio(clip).seconds, 16, 0.2);
  EXPECT_EQ(QDir(stationOutput_).entryList(QDir::Files), QStringList{QFileInfo(clip).fileName()});
  EXPECT_EQ(StoredOutputFolder(), stationOutput_ + QDir::separator());
}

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
      station + day + QStringList{QStringLiteral("--salida"), out_},
      station + day + QStringList{QStringLiteral("sobrante")},
  };
  for (const QStringList& args : cases) {
    const TRun run = Cli(QStringList{QStringLiteral("generate")} + args);
    EXPECT_EQ(run.code, 2) << args.join(u' ').toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.join(u'\n').toStdString();
    EXPECT_FALSE(run.err.trimmed().isEmpty()) << args.join(u' ').toStdString();
  }
  EXPECT_FALSE(QDir(stationOutput_).exists());
  EXPECT_TRUE(QDir(out_).isEmpty());

  ASSERT_EQ(Cli({QStringLiteral("station"), QStringLiteral("set"), QStringLiteral("1"),
                 QStringLiteral("--output"), QString()})
                .code,
            0);
  const TRun noFolder = Generate();
  EXPECT_EQ(noFolder.code, 2);
  EXPECT_TRUE(noFolder.err.contains(QStringLiteral("--out"))) << noFolder.err.toStdString();
}

TEST_F(GenerateCommandTest, HandWrittenIniWithQuotedTemplatesAndOtherLetterCaseIsObeyed) {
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
    const TAudioFacts facts = ProbeAudio(Clip(out_, stamp));
    ASSERT_TRUE(facts.readable) << stamp.toStdString() << ": " << facts.error.toStdString();
    EXPECT_NEAR(facts.seconds, 10, 0.2) << stamp.toStdString();  // margin 0, from [Config] segundos
  }
  // Every key was found, so nothing was written back: the file is as its author left it.
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_EQ(ini.readAll(), handWritten);
}
