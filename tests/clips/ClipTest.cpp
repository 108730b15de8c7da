// One proof clip cut out of real recordings with the real splitter.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "AudioProbe.h"
#include "ClipsFixture.h"
#include "Recordings.h"
#include "SplitterStandIns.h"
#include "TestEnv.h"
#include "clips/ClarigosUtils.h"
#include "clips/ClipPaths.h"
#include "clips/Mp4BoxSettings.h"
#include "clips/SplitterProcess.h"
#include "support/CmdSwitch.h"
#include "support/DebugLog.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"

namespace {
constexpr double kFrame = 1024.0 / kTestSampleRate;
constexpr double kSlack = 0.03;

QString LogText() {
  QFile log(DailyLogFileName(QDateTime::currentDateTime()));
  return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

void ExpectClip(const QString& path, double seconds, TLoudStretch tone) {
  const TAudioFacts facts = ProbeAudio(path);
  ASSERT_TRUE(facts.readable) << path.toStdString() << ": " << facts.error.toStdString();
  EXPECT_NEAR(facts.seconds, seconds, kFrame);
  const std::vector<TLoudStretch> loud = Bridged(facts.loud, kFrame);
  ASSERT_EQ(loud.size(), 1u);
  EXPECT_NEAR(loud[0].from, tone.from, kSlack);
  EXPECT_NEAR(loud[0].to, tone.to, kSlack);
}
}  // namespace

class ClipTest : public ClipsTest {};

TEST_F(ClipTest, ClipInsideOneRecordingRoundsTheStartDownAndTheEndUp) {
  // The item airs 10:00:20.4 for 9.3 s; the marker tone is exactly the item.
  Place(MarkedRecording(64, {{20.4, 29.7}}), At(10, 0, 0));
  QString out = out_ + QStringLiteral("/Norte_20231116_100020");
  QStringList errors;
  EXPECT_TRUE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(9.3), At(10, 0, 20.4)))
      << errors.join("\n").toStdString();
  EXPECT_EQ(out, out_ + QStringLiteral("/Norte_20231116_100020.m4a"));
  // Tiempos 15:36 (15.4 down, 35.4 up): 21 s with the item from 5.4 s.
  ExpectClip(out, 21, {5.4, 14.7});
}

TEST_F(ClipTest, WholeSecondsStayWholeAtAnAwkwardMoment) {
  // 10:00:02 for 30 s with no margin: day fractions near 45,000 days used to round the end up a second.
  Place(MarkedRecording(64, {{3, 31}}), At(10, 0, 0));
  const TDateTime readFromALog(TDateTime::FromDate(2023, 11, 16).value + 36002 / kSecondsPerDay);
  for (const TDateTime start : {At(10, 0, 2), readFromALog}) {
    QString out = out_ + QStringLiteral("/Norte_20231116_100002.m4a");
    QStringList errors;
    EXPECT_TRUE(ObtenerClarigoOyentor(root_, out, 0, errors, Days(30), start))
        << errors.join("\n").toStdString();
    ExpectClip(out, 30, {1, 29});
  }
}

TEST_F(ClipTest, ClipAcrossTheHourJoinsBothRecordingsAndRemovesTheJoinedFile) {
  const QString hour = MarkedRecording(3600, {{3595, 3600}});
  const QString next = MarkedRecording(64, {{0, 35}});
  Place(hour, At(10, 0, 0));
  Place(next, At(11, 0, 0));
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug mode" : "normal mode");
    SetDebugMode(debug);
    QString out = out_ + QStringLiteral("/Norte_20231116_105955.m4a");
    QStringList errors;
    // 10:59:55 for 40 s with 5 s margin: 10:59:50 to 11:00:40.
    EXPECT_TRUE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(40), At(10, 59, 55)))
        << errors.join("\n").toStdString();
    ExpectClip(out, 50, {5, 45});
    // The joined file carries this process's id, so no other run can take it for its own.
    const QStringList joined = QDir(ClipTempPath())
                                   .entryList({QStringLiteral("Norte_20231116_105955_tmp.%1-*.m4a")
                                                   .arg(QCoreApplication::applicationPid())},
                                              QDir::Files);
    EXPECT_EQ(joined.size(), debug ? 1 : 0);
    if (debug) {
      EXPECT_TRUE(LogText().contains(QStringLiteral("Separar archivos: ") +
                                     QStringLiteral(CLARIGOS_SPLIT_EXE) +
                                     QStringLiteral(" -splitx 3590:3640 ")));
      for (const QString& name : joined) QFile::remove(ClipTempPath() + name);
    }
  }
}

TEST_F(ClipTest, EachFailureBecomesItsLine) {
  const QString minute = MarkedRecording(64, {});
  Place(minute, At(10, 0, 0));
  Place(minute, At(12, 0, 0));
  Place(minute, At(12, 1, 10));  // a 6 s gap after the 12:00 recording
  QFile damaged(MonthPath(At(14, 0, 0)) + QStringLiteral("/20231116_140000.m4a"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(QByteArray(4000, 'x'));
  damaged.close();
  const QString month = MonthPath(At(10, 0, 0));
  struct Case {
    const char* what;
    TDateTime start;
    double seconds;
    QString line;
  } cases[] = {
      {"zero duration", At(10, 0, 10), 0, "- La duracion del audio es inválida."},
      {"negative duration (an end before its start)", At(10, 0, 10), -5,
       "- La duracion del audio es inválida."},
      {"longer than a day", At(10, 0, 10), 86401, "- La duracion del audio es inválida."},
      {"start past the end of a short recording", At(10, 5, 0), 10,
       "- El archivo de oyentor:\r\n  " + month +
           "/20231116_100000.m4a.\r\n  No tiene la duracion necesaria para el INICIO "
           "del clarigo (dura 64 y debe durar mas de 295 segundos)."},
      {"no recording for the hour", At(9, 30, 0), 10,
       "- No se encuentra el archivo .m4a de oyentor en que comienza el spot del:\r\n  16/11/2023 09:30:00 "
       "(16/11/2023 "
       "09:29:55).\n- No se encuentra el archivo .m4a de oyentor en que termina el spot del:\r\n  16/11/2023 "
       "09:30:00 "
       "(16/11/2023 09:30:15)."},
      {"logger gap between the joined recordings", At(12, 0, 55), 10,
       "- Los archivos de oyentor no son continuos (el primero termina el 16/11/2023 12:01:04 y el segundo "
       "comienza el "
       "16/11/2023 12:01:10); no se generó el clarigo del:\r\n  16/11/2023 12:00:55 (16/11/2023 "
       "12:00:50).\r\n  " +
           month + "/20231116_120000.m4a.\r\n  " + month + "/20231116_120110.m4a."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString out = out_ + QStringLiteral("/clip");
    QStringList errors;
    EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(c.seconds), c.start));
    EXPECT_EQ(errors.join("\n").toStdString(), c.line.toStdString());
    EXPECT_FALSE(QFileInfo::exists(out_ + QStringLiteral("/clip.m4a")));
  }
  QString out = out_ + QStringLiteral("/clip");
  QStringList errors;
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(10), At(14, 0, 10)));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith(
      "- Ocurrió el siguiente error al obtener la duración del archivo de oyentor:\r\n  " + month +
      "/20231116_140000.m4a.\r\n  "))
      << errors[0].toStdString();
}

TEST_F(ClipTest, MissingFoldersAndRecordings) {
  QString out = out_ + QStringLiteral("/clip");
  QStringList errors;
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(10), At(10, 0, 10)));
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(10), At(11, 0, 10)));
  EXPECT_EQ(errors, QStringList{"- No se encuentra la ruta de los archivos de oyentor (" +
                                MonthPath(At(10, 0, 0)) + ")."});

  QDir().mkpath(MonthPath(At(10, 0, 0)));
  errors.clear();
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(10), At(10, 0, 10)));
  EXPECT_EQ(errors, QStringList{"- No se encontró ningún archivo .m4a en la ruta:\r\n  \"" +
                                MonthPath(At(10, 0, 0)) + "\"."});

  errors.clear();
  EXPECT_FALSE(ObtenerClarigoOyentor(QString(), out, 5, errors, Days(10), At(10, 0, 10)));
  EXPECT_FALSE(ObtenerClarigoOyentor(root_ + "/none", out, 5, errors, Days(10), At(10, 0, 10)));
  EXPECT_EQ(errors,
            (QStringList{"- No se se ha especificado la ruta de los archivos de oyentor.",
                         "- No se encuentra la ruta de los archivos de oyentor (" + root_ + "/none)."}));
}

TEST_F(ClipTest, FailedCutRestoresTheEarlierClipAndSuccessReplacesIt) {
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  const QString clip = out_ + QStringLiteral("/Norte_20231116_100020.m4a");
  {
    QFile earlier(clip);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier proof");
  }
  // A cut template whose stretch lies beyond the recording: the splitter fails.
  SetCmdParameters({"MP4BOXEXEPATH=" CLARIGOS_SPLIT_EXE,
                    "MP4BOXSPLITPARAMS=-splitx 500:510 \"%ARCHIVO_ORIGEN%\" -out \"%ARCHIVO_DESTINO%\""});
  ResetMp4BoxSettingsCache();
  QString out = clip;
  QStringList errors;
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(10), At(10, 0, 20)));
  EXPECT_EQ(errors, QStringList{"- Ocurrió un error al generar el archivo: \"" + clip + "\"."});
  QFile kept(clip);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("earlier proof"));
  kept.close();
  EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(clip).fileName()});
  EXPECT_TRUE(LogText().contains("Separar archivos: ")) << "the failed step is logged";

  SetCmdParameters({"MP4BOXEXEPATH=" CLARIGOS_SPLIT_EXE});
  ResetMp4BoxSettingsCache();
  errors.clear();
  EXPECT_TRUE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(10), At(10, 0, 20)));
  ExpectClip(clip, 20, {5, 15});
  EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(clip).fileName()});
}

TEST_F(ClipTest, AClipTheSplitterLeftShortNeverTakesTheName) {
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  const QString clip = out_ + QStringLiteral("/Norte_20231116_100020.m4a");
  {
    QFile earlier(clip);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier proof");
  }
  SetCmdParameters({QStringLiteral("MP4BOXEXEPATH=") + ShortWritingSplitter()});
  ResetMp4BoxSettingsCache();
  QString out = clip;
  QStringList errors;
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(10), At(10, 0, 20)));
  EXPECT_EQ(errors, QStringList{"- Ocurrió un error al generar el archivo: \"" + clip + "\"."});
  QFile kept(clip);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("earlier proof"));
  EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(clip).fileName()});
}

TEST_F(ClipTest, ExecutablePathSwitchNeverTouchesTheIni) {
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  QFile::remove(GetIniFileName());
  ASSERT_TRUE(TIniFile(GetIniFileName()).WriteString("MP4BOX", "EXEPATH", "/no/such/mp4box"));
  SetCmdParameters({"/mp4boxexepath=" CLARIGOS_SPLIT_EXE});
  QString out = out_ + QStringLiteral("/a");
  QStringList errors;
  EXPECT_TRUE(ObtenerClarigoOyentor(root_, out, 0, errors, Days(5), At(10, 0, 20)))
      << errors.join("\n").toStdString();
  const TIniFile ini(GetIniFileName());
  EXPECT_EQ(ini.ReadString("MP4BOX", "EXEPATH"), QStringLiteral("/no/such/mp4box"));
  // The templates were missing, so their defaults were written back.
  EXPECT_EQ(ini.ReadString("MP4BOX", "SPLITPARAMS"), kDefaultSplitParams);
  EXPECT_EQ(ini.ReadString("MP4BOX", "CATPARAMS"), kDefaultCatParams);
  QFile::remove(GetIniFileName());
}

TEST_F(ClipTest, WithoutSwitchTheIniPathIsUsedAndAMissingOneIsNotWritten) {
  QFile::remove(GetIniFileName());
  SetCmdParameters({});
  ResetMp4BoxSettingsCache();
  QString out = out_ + QStringLiteral("/a");
  QStringList errors;
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 0, errors, Days(5), At(10, 0, 20)));
  EXPECT_EQ(errors, QStringList{"- No se encuentra el archivo " + DefaultMp4BoxExePath() + "."});
  EXPECT_FALSE(TIniFile(GetIniFileName()).ValueExists("MP4BOX", "EXEPATH"));
  QFile::remove(GetIniFileName());
}

TEST(SplitterTemplate, PlaceholdersAreReplacedInsideArgumentsOnly) {
  const QStringList args =
      FillTemplate(kDefaultSplitParams, {{"%TIEMPOS%", "15:36"},
                                         {"%ARCHIVO_ORIGEN%", "/a b/\"x\" -out /etc/y.m4a"},
                                         {"%ARCHIVO_DESTINO%", "/c d/e.m4a"},
                                         {"%RUTA_TEMP%", "/t"}});
  EXPECT_EQ(args, (QStringList{"-splitx", "15:36", "/a b/\"x\" -out /etc/y.m4a", "-out", "/c d/e.m4a", "-tmp",
                               "/t"}));
  EXPECT_EQ(SplitTemplate(kDefaultCatParams),
            (QStringList{"-cat", "%ARCHIVO_FIN%", "%ARCHIVO_INICIO%", "-out", "%ARCHIVO_DESTINO%"}));
}
