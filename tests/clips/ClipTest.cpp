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
#include "clips/ClipCut.h"
#include "clips/ClipPaths.h"
#include "clips/Mp4BoxSettings.h"
#include "clips/SplitterProcess.h"
#include "support/CmdSwitch.h"
#include "support/DebugLog.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"

namespace {
// One AAC frame of 1024 samples, in seconds (at 8000 Hz that is 0.128 s). It is the tolerance for
// a clip's length and the gap size passed to Bridged.
constexpr double kFrame = 1024.0 / kTestSampleRate;
// Tolerance in seconds for where a tone starts and ends inside a clip.
constexpr double kSlack = 0.03;

// Reads the daily log named for the current moment; a file that cannot be opened yields an empty
// string, so the contains() checks fail instead of erroring.
QString LogText() {
  QFile log(DailyLogFileName(QDateTime::currentDateTime()));
  return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The clip must be readable and within one frame of the length. Its loud stretches, after Bridged
// with one frame, must come to exactly one, whose edges lie within kSlack of the tone.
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
  // The path has no extension; the call below writes the final path with ".m4a" back into out, as
  // the next check shows.
  QString out = out_ + QStringLiteral("/Norte_20231116_100020");
  QStringList errors;
  // The 9.3 s duration is rounded up to 10 s before the 5 s margin is added, which is why the end
  // is 20.4 + 10 + 5 = 35.4 and not 34.7.
  EXPECT_TRUE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(9.3), At(10, 0, 20.4)))
      << errors.join("\n").toStdString();
  EXPECT_EQ(out, out_ + QStringLiteral("/Norte_20231116_100020.m4a"));
  // Tiempos 15:36 (15.4 down, 35.4 up): 21 s with the item from 5.4 s.
  ExpectClip(out, 21, {5.4, 14.7});
}

TEST_F(ClipTest, WholeSecondsStayWholeAtAnAwkwardMoment) {
  // 10:00:02 for 30 s with no margin: day fractions near 45,000 days used to round the end up a second.
  Place(MarkedRecording(64, {{3, 31}}), At(10, 0, 0));
  // 10:00:02 as a day count plus 36002 seconds turned into a day fraction, the way a log reader
  // builds it, next to the exact At() value.
  const TDateTime readFromALog(TDateTime::FromDate(2023, 11, 16).value + 36002 / kSecondsPerDay);
  // Both forms of the start must give the same 30 s clip from 10:00:02. The tone at 3 to 31 s
  // therefore lands at 1 to 29 s in the clip. Each pass writes over the same output name.
  for (const TDateTime start : {At(10, 0, 2), readFromALog}) {
    QString out = out_ + QStringLiteral("/Norte_20231116_100002.m4a");
    QStringList errors;
    EXPECT_TRUE(ObtenerClarigoOyentor(root_, out, 0, errors, Days(30), start))
        << errors.join("\n").toStdString();
    ExpectClip(out, 30, {1, 29});
  }
}

TEST_F(ClipTest, ClipAcrossTheHourJoinsTheStretchesOfBothRecordingsAndRemovesThem) {
  // A full hour whose last 5 s carry a tone, followed by a 64 s recording that opens with a 35 s
  // tone, so that one loud stretch crosses the seam.
  const QString hour = MarkedRecording(3600, {{3595, 3600}});
  const QString next = MarkedRecording(64, {{0, 35}});
  Place(hour, At(10, 0, 0));
  Place(next, At(11, 0, 0));
  // The same cut is made once without and once with debug mode, which decides whether the
  // temporary files stay behind.
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug mode" : "normal mode");
    SetDebugMode(debug);
    QString out = out_ + QStringLiteral("/Norte_20231116_105955.m4a");
    QStringList errors;
    // 10:59:55 for 40 s with 5 s margin: 10:59:50 to 11:00:40.
    EXPECT_TRUE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(40), At(10, 59, 55)))
        << errors.join("\n").toStdString();
    // From 10:59:50, the first tone (3595 to 3600 s) lands at 5 to 10 s and the second (0 to 35 s
    // of 11:00) at 10 to 45 s. Across the seam they must bridge into the single stretch 5 to 45.
    ExpectClip(out, 50, {5, 45});
    // Each recording's stretch is cut into the temporary folder, named with this process's id so that
    // no other run can take it for its own; the stretches are joined there and the clip cut out of them.
    const QStringList stretches = QDir(ClipTempPath())
                                      .entryList({QStringLiteral("Norte_20231116_105955_tmp.%1-*.m4a")
                                                      .arg(QCoreApplication::applicationPid())},
                                                 QDir::Files);
    // Debug mode leaves three such files in the temporary folder, and normal mode leaves none.
    EXPECT_EQ(stretches.size(), debug ? 3 : 0);
    if (debug) {
      const QString log = LogText();
      // The first recording is cut from 3590 s (10:59:50) to its end at 3600, the second from 0.
      // The two stretches are joined with -cat, and the 50 s clip is cut out of the join starting
      // at 0.
      for (const QString& step : {QStringLiteral("Separar archivos: %1 -splitx 3590:3600 "),
                                  QStringLiteral("Separar archivos: %1 -splitx 0:41 "),
                                  QStringLiteral("Combinar archivos: %1 -cat "),
                                  QStringLiteral("Separar archivos: %1 -splitx 0:50 ")})
        EXPECT_TRUE(log.contains(step.arg(QStringLiteral(CLARIGOS_SPLIT_EXE)))) << step.toStdString();
      // The files kept in debug mode are deleted here so they do not remain for later tests.
      for (const QString& name : stretches) QFile::remove(ClipTempPath() + name);
    }
  }
}

TEST_F(ClipTest, ItemAcrossThreeRecordingsIsOneClipWithItsPartsWhereTheyAired) {
  // 8 kHz hours, each with a two-second tone at half past.
  const QString hour = MarkedRecording(3600, {{1800, 1802}});
  // The same hour file is placed three times, so each hour has a two-second tone at 1800 s.
  for (const int h : {10, 11, 12}) Place(hour, At(h, 0, 0));
  // 10:20:00 to 12:40:00 with a 5 s margin: 10:19:55 to 12:40:05.
  QString out = out_ + QStringLiteral("/Norte_20231116_102000");
  QStringList errors;
  // TClipCut takes root, output, margin, duration and start as one argument; errors go to Run.
  TClipCut cut({root_, out, 5, Days(8400), At(10, 20, 0)});
  ASSERT_TRUE(cut.Run(errors)) << errors.join("\n").toStdString();
  EXPECT_TRUE(cut.Warnings().isEmpty()) << cut.Warnings().join("\n").toStdString();
  // 8400 s plus a 5 s margin on each side.
  EXPECT_EQ(cut.ClipLengthMs(), 8410 * 1000);
  EXPECT_EQ(cut.Recordings().size(), 3);
  const TAudioFacts facts = ProbeAudio(cut.OutFile());
  ASSERT_TRUE(facts.readable) << facts.error.toStdString();
  EXPECT_NEAR(facts.seconds, 8410, kFrame);
  const std::vector<TLoudStretch> loud = Bridged(facts.loud, kFrame);
  ASSERT_EQ(loud.size(), 3u);
  for (size_t i = 0; i < loud.size(); ++i) {
    // The clip starts at 10:19:55, which is 1195 s into the first hour, so the first tone lands at
    // 1800 - 1195 = 605 s, and each later one lands 3600 s after it.
    EXPECT_NEAR(loud[i].from, 605 + 3600 * double(i), kSlack) << "tone " << i;
    EXPECT_NEAR(loud[i].to, 607 + 3600 * double(i), kSlack) << "tone " << i;
  }
  // The stretches and joins in the temporary folder are gone.
  EXPECT_TRUE(
      QDir(ClipTempPath()).entryList({QStringLiteral("Norte_20231116_102000_tmp.*")}, QDir::Files).isEmpty());
}

TEST_F(ClipTest, AGapBetweenRecordingsNamesTheTwoAroundIt) {
  const QString hour = MarkedRecording(3600, {});
  const QString halfHour = MarkedRecording(1800, {});
  // Removed before each case below, so a case sees only its own recordings.
  const QString month = MonthPath(At(10, 0, 0));
  struct Case {
    const char* what;
    std::vector<std::pair<QString, TDateTime>> recordings;
    // before and after are the recordings around the gap; ends is when the first of them stops, as
    // the message shows it.
    QString before, after, ends;
  } cases[] = {
      {"a missing middle hour",
       {{hour, At(10, 0, 0)}, {hour, At(12, 0, 0)}},
       "20231116_100000",
       "20231116_120000",
       "11:00:00"},
      {"a middle hour that stops at half past",
       {{hour, At(10, 0, 0)}, {halfHour, At(11, 0, 0)}, {hour, At(12, 0, 0)}},
       "20231116_110000",
       "20231116_120000",
       "11:30:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(month).removeRecursively();
    for (const auto& [recording, start] : c.recordings) Place(recording, start);
    QString out = out_ + QStringLiteral("/clip");
    QStringList errors;
    // From 10:19:55 to 12:40:05, the cut needs the 10, 11 and 12 o'clock recordings without a
    // break.
    EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(8400), At(10, 20, 0)));
    EXPECT_EQ(errors.join("\n").toStdString(),
              ("- Los archivos de oyentor no son continuos (el primero termina el 16/11/2023 " + c.ends +
               " y el segundo comienza el 16/11/2023 12:00:00); no se generó el clarigo del:\r\n  16/11/2023 "
               "10:20:00 (16/11/2023 10:19:55).\r\n  " +
               month + "/" + c.before + ".m4a.\r\n  " + month + "/" + c.after + ".m4a.")
                  .toStdString());
    // A failed cut leaves no clip under the requested name.
    EXPECT_FALSE(QFileInfo::exists(out_ + QStringLiteral("/clip.m4a")));
  }
}

TEST_F(ClipTest, AJoinThatCannotBeGaplessIsMadeAndItsWarningKept) {
  // ALAC cannot be encoded again at the seam: the splitter joins by copy and warns.
  const QString alac = TestEnv::CachedAudio(QStringLiteral("alac-8k-64s.m4a"),
                                            QStringLiteral("sine=frequency=440:sample_rate=8000:duration=64"),
                                            {"-ac", "1", "-c:a", "alac"});
  Place(alac, At(10, 0, 0));
  // The first 64 s recording ends at 10:01:04, so the second starts exactly where it ends.
  Place(alac, At(10, 1, 4));
  // 10:00:58 for 10 s with a 1 s margin runs from 10:00:57 to 10:01:09: 12 s that cross the seam
  // at 10:01:04.
  TClipCut cut({root_, out_ + QStringLiteral("/Norte_20231116_100058"), 1, Days(10), At(10, 0, 58)});
  QStringList errors;
  ASSERT_TRUE(cut.Run(errors)) << errors.join("\n").toStdString();
  EXPECT_EQ(cut.Warnings(),
            QStringList{"el formato alac, 8000 Hz, 1 canal no se puede recodificar: las grabaciones "
                        "se unieron por copia y puede oírse un corte breve donde empieza la segunda"});
  EXPECT_NEAR(ProbeAudio(cut.OutFile()).seconds, 12, 0.1);
}

TEST_F(ClipTest, HeAacIsEncodedAgainAsAacLcAndTheClipSaysSo) {
  // Two parts of another logger's HE-AAC recording (about 12 s and 10 s): a clip across their seam.
  const QString folder = QStringLiteral(CLARIGOS_CLIPS_DATA_DIR "/other-encoders/");
  Place(folder + QStringLiteral("he-aac-v1-first.m4a"), At(10, 0, 0));
  Place(folder + QStringLiteral("he-aac-v1-second.m4a"), At(10, 0, 12));
  // 10:00:08 for 6 s with no margin runs up to 10:00:14, across the start of the second part at
  // 10:00:12.
  TClipCut cut({root_, out_ + QStringLiteral("/Norte_20231116_100008"), 0, Days(6), At(10, 0, 8)});
  QStringList errors;
  ASSERT_TRUE(cut.Run(errors)) << errors.join("\n").toStdString();
  EXPECT_TRUE(cut.Warnings().isEmpty()) << cut.Warnings().join("\n").toStdString();
  EXPECT_EQ(cut.Notes(),
            QStringList{"el audio HE-AAC se codificó de nuevo como AAC-LC a 44100 Hz, 2 canales"});
  // As long as the two recordings hold of those 6 s (the first ends a little before the second starts).
  EXPECT_NEAR(ProbeAudio(cut.OutFile()).seconds, cut.ClipLengthMs() / 1000.0, 0.03);
  EXPECT_GT(cut.ClipLengthMs(), 5700);
}

TEST_F(ClipTest, EachFailureBecomesItsLine) {
  const QString minute = MarkedRecording(64, {});
  Place(minute, At(10, 0, 0));
  Place(minute, At(12, 0, 0));
  Place(minute, At(12, 1, 10));  // a 6 s gap after the 12:00 recording
  // 4000 bytes of 'x' under a recording's name at 14:00, so its duration cannot be read.
  QFile damaged(MonthPath(At(14, 0, 0)) + QStringLiteral("/20231116_140000.m4a"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(QByteArray(4000, 'x'));
  damaged.close();
  const QString month = MonthPath(At(10, 0, 0));
  // In the cases, a start of 10:05:00 less the 5 s margin is 295 s into a 64 s recording. 09:30:00
  // gives 09:29:55 to 09:30:15, and no recording covers either end. 12:00:55 gives 12:00:50 to
  // 12:01:10, where the 12:00 recording ends at 12:01:04. Separate failures are joined with "\n",
  // while the lines inside one message end in "\r\n".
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
  // 14:00:10 less the margin lands in the damaged file. Only the start of the line is checked,
  // because the rest comes from the reader's own error text.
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
  // Both moments fall in the same month folder, which does not exist yet; after both calls, errors
  // holds a single line.
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(10), At(10, 0, 10)));
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(10), At(11, 0, 10)));
  EXPECT_EQ(errors, QStringList{"- No se encuentra la ruta de los archivos de oyentor \"" +
                                MonthPath(At(10, 0, 0)) + "\"."});

  // The month folder now exists but holds no .m4a file, which gives a different line.
  QDir().mkpath(MonthPath(At(10, 0, 0)));
  errors.clear();
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(10), At(10, 0, 10)));
  EXPECT_EQ(errors, QStringList{"- No se encontró ningún archivo .m4a en la ruta:\r\n  \"" +
                                MonthPath(At(10, 0, 0)) + "\"."});

  errors.clear();
  // An empty root and a root that does not exist each add their own line.
  EXPECT_FALSE(ObtenerClarigoOyentor(QString(), out, 5, errors, Days(10), At(10, 0, 10)));
  EXPECT_FALSE(ObtenerClarigoOyentor(root_ + "/none", out, 5, errors, Days(10), At(10, 0, 10)));
  EXPECT_EQ(errors,
            (QStringList{"- No se ha especificado la ruta de los archivos de oyentor.",
                         "- No se encuentra la ruta de los archivos de oyentor \"" + root_ + "/none\"."}));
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
  // The cache is cleared so the new command-line parameters are read on the next call.
  ResetMp4BoxSettingsCache();
  QString out = clip;
  QStringList errors;
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 5, errors, Days(10), At(10, 0, 20)));
  EXPECT_EQ(errors, QStringList{"- Ocurrió un error al generar el archivo: \"" + clip + "\"."});
  QFile kept(clip);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("earlier proof"));
  kept.close();
  // The earlier file is the only entry left in the folder, hidden files included, so the failed
  // run leaves no partial output beside it.
  EXPECT_EQ(QDir(out_).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(clip).fileName()});
  EXPECT_TRUE(LogText().contains("Separar archivos: ")) << "the failed step is logged";

  // Back to the default templates: the same request now succeeds and replaces the earlier file.
  // 10:00:20 for 10 s with a 5 s margin is 20 s from 10:00:15, so the tone at 20 to 30 s lands at
  // 5 to 15.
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
  // The executable from ShortWritingSplitter() leaves the clip short, and the run must fail as it
  // does when the splitter fails outright.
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
  // The ini points at an executable that does not exist; the command-line switch must win over it
  // and leave it as written.
  ASSERT_TRUE(TIniFile(GetIniFileName()).WriteString("MP4BOX", "EXEPATH", "/no/such/mp4box"));
  SetCmdParameters({"/mp4boxexepath=" CLARIGOS_SPLIT_EXE});
  QString out = out_ + QStringLiteral("/a");
  QStringList errors;
  // Success shows that the switch's path was used, not the ini's.
  EXPECT_TRUE(ObtenerClarigoOyentor(root_, out, 0, errors, Days(5), At(10, 0, 20)))
      << errors.join("\n").toStdString();
  const TIniFile ini(GetIniFileName());
  EXPECT_EQ(ini.ReadString("MP4BOX", "EXEPATH"), QStringLiteral("/no/such/mp4box"));
  // The templates were missing, so their defaults were written back.
  EXPECT_EQ(ini.ReadString("MP4BOX", "SPLITPARAMS"), kDefaultSplitParams);
  EXPECT_EQ(ini.ReadString("MP4BOX", "CATPARAMS"), kDefaultCatParams);
  // The ini is removed so later tests start without it.
  QFile::remove(GetIniFileName());
}

TEST_F(ClipTest, WithoutSwitchTheIniPathIsUsedAndAMissingOneIsNotWritten) {
  QFile::remove(GetIniFileName());
  SetCmdParameters({});
  ResetMp4BoxSettingsCache();
  QString out = out_ + QStringLiteral("/a");
  QStringList errors;
  // With no switch and no ini, the default executable path is tried; it is missing, the call
  // fails, and that path is named in the error.
  EXPECT_FALSE(ObtenerClarigoOyentor(root_, out, 0, errors, Days(5), At(10, 0, 20)));
  EXPECT_EQ(errors, QStringList{"- No se encuentra el archivo " + DefaultMp4BoxExePath() + "."});
  EXPECT_FALSE(TIniFile(GetIniFileName()).ValueExists("MP4BOX", "EXEPATH"));
  QFile::remove(GetIniFileName());
}

TEST(SplitterTemplate, PlaceholdersAreReplacedInsideArgumentsOnly) {
  // A value holding spaces, quotes and "-out" is substituted inside a single argument, so it never
  // adds arguments of its own.
  const QStringList args =
      FillTemplate(kDefaultSplitParams, {{"%TIEMPOS%", "15:36"},
                                         {"%ARCHIVO_ORIGEN%", "/a b/\"x\" -out /etc/y.m4a"},
                                         {"%ARCHIVO_DESTINO%", "/c d/e.m4a"},
                                         {"%RUTA_TEMP%", "/t"}});
  EXPECT_EQ(args, (QStringList{"-splitx", "15:36", "/a b/\"x\" -out /etc/y.m4a", "-out", "/c d/e.m4a", "-tmp",
                               "/t"}));
  // SplitTemplate splits the template into arguments and leaves the placeholders in place.
  EXPECT_EQ(SplitTemplate(kDefaultCatParams),
            (QStringList{"-cat", "%ARCHIVO_FIN%", "%ARCHIVO_INICIO%", "-out", "%ARCHIVO_DESTINO%"}));
}
