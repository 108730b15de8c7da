#pragma once
// clarigos-cli run as the real program on a home of its own with a DALET station ("Radio Norte") whose
// recordings and output folder are the fixture's: adding the station, writing the day's log, running
// commands and reading back the stored output folder.
#include <QDir>
#include <QFile>
#include <QStringList>

#include "ClipsFixture.h"
#include "TestEnv.h"

struct TDaletItem {
  QString at;  // "HH:NN:SS"
  int seconds;
  QString key;
};

struct TRun {
  int code = -1;
  QStringList out;   // stdout lines, but for the last one naming the run's manifest
  QString manifest;  // the manifest "generate" wrote ("Manifiesto: FILE"), when it names one
  QString err;
};

class CliGenerateTest : public ClipsTest {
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

  // A run that outlasts timeoutMs is stopped and gives the code -1.
  TRun Cli(const QStringList& args, int timeoutMs = 300000) const {
    TRun run;
    QString out;
    run.code = TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE),
                            QStringList{QStringLiteral("--home"), home_} + args, &out, &run.err, timeoutMs);
    TakeOutput(run, out);
    return run;
  }

  // The run's stdout as lines, with the last one that names the run's manifest taken apart.
  static void TakeOutput(TRun& run, const QString& out) {
    run.out = out.split(u'\n', Qt::SkipEmptyParts);
    static const QString kManifestLine = QStringLiteral("Manifiesto: ");
    if (!run.out.isEmpty() && run.out.last().startsWith(kManifestLine))
      run.manifest = run.out.takeLast().mid(kManifestLine.size());
  }

  // "generate" for the station's day 2023-11-16, then the extra options.
  static QStringList GenerateArguments(const QStringList& extra = {}) {
    return QStringList{QStringLiteral("generate"),  QStringLiteral("--station"),  kStation,
                       QStringLiteral("--from"),    QStringLiteral("2023-11-16"), QStringLiteral("--to"),
                       QStringLiteral("2023-11-16")} +
           extra;
  }

  TRun Generate(const QStringList& extra = {}) const { return Cli(GenerateArguments(extra)); }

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
