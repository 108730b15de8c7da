// "Generar archivos": checks before the folder question, the folder, the loop, cancelling, the message.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "AudioProbe.h"
#include "ClipsFixture.h"
#include "RecordingInteraction.h"
#include "Recordings.h"
#include "SplitterStandIns.h"
#include "TestEnv.h"
#include "clips/ClipPaths.h"
#include "clips/Mp4BoxSettings.h"
#include "proof/GenerarArchivos.h"
#include "support/CmdSwitch.h"
#include "support/FolderLock.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"
#include "support/Progress.h"

namespace {

// A progress view that presses cancel once the first clip is done.
class TCancelAfterFirst : public TSilentProgressView {
 public:
  // The callback it keeps is the batch's own cancel, as passed in by the installed factory.
  explicit TCancelAfterFirst(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  // titles is static because the view is made and destroyed inside GenerarArchivos. The test
  // clears it before the run and reads it afterwards.
  void AddBar(int, const QString& title) override { titles.push_back(title); }
  void SetBarPosition(int, int position) override {
    // Position 1 means one clip is done, so cancel is pressed between the first clip and the
    // second.
    if (position == 1) cancel_();
  }
  static inline std::vector<QString> titles;

 private:
  std::function<void()> cancel_;
};

// A progress view whose cancel button the test presses when it wants.
class TCancelOnDemand : public TSilentProgressView {
 public:
  // The cancel callback goes into a static, so the test body can press it at a moment it chooses;
  // each new view replaces it.
  explicit TCancelOnDemand(std::function<void()> cancel) { press = std::move(cancel); }
  static inline std::function<void()> press;
};

// Every file in a folder, hidden ones included.
QStringList AllFiles(const QString& folder) {
  // Sorted by name, with hidden and system entries included, so leftovers such as .partial and
  // .tmp files show up in comparisons.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  // ASSERT in a void helper returns from the helper only; the calling test goes on running.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as an empty array.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The id of a process that has ended (its number is not reused at once).
qint64 EndedProcessId() {
  QProcess process;
  process.start(QStringLiteral("true"), {});
  process.waitForFinished();
  // When processId() reads 0, a fixed number is used instead.
  return process.processId() ? process.processId() : 999999;
}
}  // namespace

class BatchTest : public ClipsTest {
 protected:
  void SetUp() override {
    ClipsTest::SetUp();
    // Starts from no installed factory, and TearDown clears it again, so one test's cancelling
    // view does not reach the next test.
    InstallProgressViewFactory(nullptr);
    batch_.stationId = 7;
    batch_.stationName = QStringLiteral("Norte");
    batch_.recordingsRoot = root_;
    batch_.outputFolder = QStringLiteral("/previous");
    // Five seconds on each side: a 10-second row becomes a clip of about 20 seconds, as the first
    // test checks.
    batch_.margin = 5;
    batch_.reportEmpty = false;
    // These cases are about the cutting; the marker recordings are silent around their tones, and the
    // verification of the clips has its own tests.
    batch_.verification.enabled = false;
    // Records each stored folder as "id folder", e.g. "7 <out_>/", so tests can check whether and
    // what was stored.
    batch_.storeOutputFolder = [this](int id, const QString& folder) {
      stored_ << QStringLiteral("%1 %2").arg(id).arg(folder);
    };
  }
  void TearDown() override {
    InstallProgressViewFactory(nullptr);
    ClipsTest::TearDown();
  }
  void UseSplitter(const QString& program) {
    // The splitter path goes in as a command parameter. The cached settings are then reset so the
    // next cut reads the new path.
    SetCmdParameters({QStringLiteral("MP4BOXEXEPATH=") + program});
    ResetMp4BoxSettingsCache();
  }
  // Three five-second rows inside one recording, all ticked.
  void ThreeRows() {
    // One 64-second marked recording in the 10:00 hour, with rows starting at 10, 20 and 30
    // seconds into it.
    Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
    Row(At(10, 0, 10), 5);
    Row(At(10, 0, 20), 5);
    Row(At(10, 0, 30), 5);
  }
  // The trailing separator matches how messages print the folder.
  QString Folder() const { return out_ + QDir::separator(); }
  // For example, ClipOf("20231116_100020") is <out_>/Norte_20231116_100020.m4a.
  QString ClipOf(const QString& stamp) const { return Folder() + "Norte_" + stamp + ".m4a"; }
  static TClipRow RowAt(TDateTime start, double seconds, bool ticked = true) {
    TClipRow row;
    row.fecha = start;
    // The row's aired length is kept through Days(), not as plain seconds.
    row.durAire = Days(seconds);
    row.seleccionado = ticked;
    return row;
  }
  void Row(TDateTime start, double seconds, bool ticked = true) {
    batch_.rows.push_back(RowAt(start, seconds, ticked));
  }
  QString LastMessage() const {
    // With no message recorded, this gives an empty string rather than reading past the end.
    return Recorder().messages.empty() ? QString() : Recorder().messages.back().text;
  }

  TClipBatch batch_;
  QStringList stored_;
};

TEST_F(BatchTest, TickedRowsBecomeClipsWithUniqueSafeNames) {
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  // '/' and ':' each become '_', while the space and the dot stay: "Norte/Sur: 98.5" gives
  // "Norte_Sur_ 98.5".
  batch_.stationName = QStringLiteral("Norte/Sur: 98.5");
  Row(At(10, 0, 20), 10);
  Row(At(10, 0, 20), 10);  // same second: a second clip, not an overwrite
  // An unticked row makes no clip and is not counted in "2 de 2".
  Row(At(10, 0, 40), 5, false);
  Recorder().folderAnswers.push_back(out_);
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join("\n").toStdString();
  const QString folder = out_ + QDir::separator();
  // The second clip for the same second gets the suffix _2 instead of replacing the first.
  EXPECT_EQ(result.clips, (QStringList{folder + "Norte_Sur_ 98.5_20231116_100020.m4a",
                                       folder + "Norte_Sur_ 98.5_20231116_100020_2.m4a"}));
  EXPECT_EQ(QDir(out_).entryList(QDir::Files).size(), 2);
  for (const QString& clip : result.clips) EXPECT_NEAR(ProbeAudio(clip).seconds, 20, 0.2);
  // The folder is stored once, under station ID 7, with its trailing separator.
  EXPECT_EQ(stored_, QStringList{"7 " + folder});
  EXPECT_EQ(Recorder().questions, QStringList{"Seleccione la carpeta donde se guardarán los clarigos"});
  EXPECT_EQ(LastMessage(),
            "Se generaron 2 de 2 clarigos.\r\nLos archivos fueron generados en la carpeta:\r\n" + folder);
  EXPECT_EQ(Recorder().messages.back().kind, TMessageKind::Information);
}

TEST_F(BatchTest, ChecksBeforeTheFolderQuestion) {
  // November's month folder exists, so only the condition each case sets up can fail.
  QDir().mkpath(MonthPath(At(10, 0, 0)));
  struct Case {
    const char* what;
    bool reportEmpty;
    QString root;
    std::vector<TClipRow> rows;
    QString message;
  } cases[] = {
      {"empty report", true, root_, {}, "- La lista de spots se encuentra vacia."},
      {"missing recordings root",
       false,
       root_ + "/none",
       {RowAt(At(10, 0, 0), 5)},
       "- No se encuentra la ruta de los archivos de oyentor \"" + root_ + "/none\"."},
      {"no rows shown", false, root_, {}, "- No hay spots que cumplan con los filtros seleccionados."},
      {"no row ticked",
       false,
       root_,
       {RowAt(At(10, 0, 0), 5, false), RowAt(At(10, 0, 10), 5, false)},
       "- No hay spots seleccionados para generar."},
      {"a missing month of the range",
       false,
       root_,
       {RowAt(At(10, 0, 0), 5), RowAt(At(10, 0, 0, 2, 12), 5), RowAt(At(10, 0, 0, 3, 1, 2024), 5)},
       "- No existe el directorio \"" + MonthPath(At(0, 0, 0, 1, 12)) +
           "\".\r\n- No existe el directorio \"" + MonthPath(At(0, 0, 0, 1, 1, 2024)) + "\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder().Clear();
    stored_.clear();
    batch_.reportEmpty = c.reportEmpty;
    batch_.recordingsRoot = c.root;
    batch_.rows = c.rows;
    const TClipBatchResult result = GenerarArchivos(batch_);
    // Every check fails before the folder question: nothing is asked, nothing is stored, and a
    // single error message starts with the common heading.
    EXPECT_TRUE(Recorder().questions.isEmpty());
    EXPECT_TRUE(stored_.isEmpty());
    ASSERT_EQ(Recorder().messages.size(), 1u);
    EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
    EXPECT_EQ(LastMessage().toStdString(),
              ("Ocurrieron los siguientes errores:\r\n\r\n" + c.message).toStdString());
  }
}

TEST_F(BatchTest, CancelledFolderQuestionEndsTheBatch) {
  QDir().mkpath(MonthPath(At(10, 0, 0)));
  Row(At(10, 0, 20), 10);
  // No folder answer is queued, so the folder question comes back cancelled and the batch ends
  // there.
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_TRUE(result.clips.isEmpty());
  EXPECT_TRUE(stored_.isEmpty());
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Information);
  EXPECT_EQ(LastMessage(), "Se canceló la generación de archivos.");
}

TEST_F(BatchTest, FailingRowsGiveOneLineEachAndTheFolderIsStillStored) {
  QDir().mkpath(MonthPath(At(10, 0, 0)));
  // The 12:00 hour is placed, but the 10:00 hour has no recording, so the first two rows cannot be
  // cut.
  Place(MarkedRecording(64, {}), At(12, 0, 0));
  Row(At(10, 0, 20), 10);
  Row(At(10, 0, 40), 10);  // the same missing hour: no second line
  Row(At(12, 0, 20), 10);  // this one is cut
  batch_.rows[0].clave = QStringLiteral("K7");
  batch_.rows[0].titulo = QStringLiteral("Mueblería Central");
  Recorder().folderAnswers.push_back(out_);
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_EQ(result.clips.size(), 2 - 1);
  EXPECT_EQ(result.errors.size(), 4);  // start and end lines of each missing-hour row
  // Each error of a row with an item begins with its key and title.
  EXPECT_TRUE(result.errors.value(0).startsWith(
      "- K7 Mueblería Central: No se encuentra el archivo .m4a de oyentor en que comienza el spot del:"))
      << result.errors.value(0).toStdString();
  EXPECT_TRUE(
      result.errors.value(1).startsWith("- K7 Mueblería Central: No se encuentra el archivo .m4a de "
                                        "oyentor en que termina"))
      << result.errors.value(1).toStdString();
  // The folder is stored even though rows failed, because one clip was still made there.
  EXPECT_EQ(stored_.size(), 1);
  // The lines go to the scrollable list window (it can be saved), not to a message box.
  EXPECT_TRUE(Recorder().messages.empty());
  ASSERT_EQ(Recorder().textLines.size(), 1u);
  const TRecordingInteraction::TextLines& shown = Recorder().textLines[0];
  EXPECT_EQ(shown.caption, "Ver errores...");
  EXPECT_EQ(shown.prompt, "Se generaron 1 de 3 clarigos.\r\nOcurrieron los siguientes errores:");
  EXPECT_EQ(shown.lines.join("\r\n"), result.errors.join("\r\n"));
  // A row without key or title keeps the bare line.
  EXPECT_TRUE(shown.lines.value(2).startsWith("- K7 Mueblería Central: No se encuentra el archivo .m4a"))
      << shown.lines.join(u'\n').toStdString();
  EXPECT_TRUE(shown.lines.value(4).startsWith("- No se encuentra el archivo .m4a"))
      << shown.lines.join(u'\n').toStdString();
}

TEST_F(BatchTest, AdtsHoursNamedM4aGiveEveryClipTheOneAcrossTheHourIncluded) {
  // A logger that writes raw ADTS streams under .m4a names, whose length only counting frames tells: 8 kHz
  // hours with a tone exactly where each item aired.
  const auto hour = [](const QString& name, const QString& tones) {
    // The source runs 3601 seconds, and atrim cuts it at 28,800,000 samples, exactly 3600 seconds
    // at 8 kHz. The tone is multiplied by the given between() condition, so it sounds only inside
    // that window. The output is a raw ADTS stream.
    return TestEnv::CachedAudio(
        name, QStringLiteral("aevalsrc=exprs='0.5*sin(2*PI*1000*t)*(%1)':s=8000:d=3601").arg(tones),
        {"-af", "atrim=end_sample=28800000", "-ac", "1", "-c:a", "aac", "-b:a", "24k", "-f", "adts"});
  };
  // The first hour has the tone from 3585 to 3600 seconds (10:59:45 to 11:00:00); the second has
  // it from 0 to 8 seconds (11:00:00 to 11:00:08).
  Place(hour(QStringLiteral("adts-hour-a.m4a"), QStringLiteral("between(t,3585,3600)")), At(10, 0, 0));
  Place(hour(QStringLiteral("adts-hour-b.m4a"), QStringLiteral("between(t,0,8)")), At(11, 0, 0));
  // A margin of 0 makes each clip's length equal its row's: 15, 10 and 8 seconds.
  batch_.margin = 0;
  Row(At(10, 59, 45), 15);  // ends with the hour
  // 10:59:58 plus 10 seconds is 11:00:08: the clip takes 2 seconds from the first file and 8 from
  // the second, all of it tone.
  Row(At(10, 59, 58), 10);  // crosses it
  Row(At(11, 0, 0), 8);     // starts with the next one
  Recorder().folderAnswers.push_back(out_);
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join("\n").toStdString();
  ASSERT_EQ(result.clips.size(), 3);
  const double lengths[] = {15, 10, 8};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(result.clips[i].toStdString());
    const TAudioFacts facts = ProbeAudio(result.clips[i]);
    ASSERT_TRUE(facts.readable) << facts.error.toStdString();
    // The tolerance is one AAC frame: 1024 samples at 8000 Hz is 0.128 seconds.
    EXPECT_NEAR(facts.seconds, lengths[i], 1024.0 / 8000);
    const std::vector<TLoudStretch> loud = Bridged(facts.loud, 1024.0 / 8000);
    ASSERT_EQ(loud.size(), 1u);
    EXPECT_NEAR(loud[0].from, 0, 0.03);
    // A single loud stretch running from 0 to the clip's length, within 0.03 seconds, means the
    // tone fills the whole clip, including across the hour change.
    EXPECT_NEAR(loud[0].to, lengths[i], 0.03);
  }
}

TEST_F(BatchTest, CancelStopsBetweenClipsAndKeepsTheClipsMade) {
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  Row(At(10, 0, 10), 5);
  Row(At(10, 0, 20), 5);
  Row(At(10, 0, 30), 5);
  InstallProgressViewFactory(
      [](std::function<void()> cancel) { return std::make_unique<TCancelAfterFirst>(cancel); });
  TCancelAfterFirst::titles.clear();
  Recorder().folderAnswers.push_back(out_);
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_TRUE(result.cancelled);
  // The clip made before the cancel is kept on disk and reported, not removed.
  EXPECT_EQ(result.clips.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(result.clips.value(0)));
  EXPECT_EQ(TCancelAfterFirst::titles, std::vector<QString>{"Generando clarigos ..."});
  // The progress window is gone before the single message is shown.
  EXPECT_FALSE(ProgressWindowExists());
  // One message, once the progress window is gone: cancelled, how many were made, and where.
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Warning);
  EXPECT_EQ(Recorder().messages[0].text,
            "Se canceló la generación de clarigos.\r\nSe generaron 1 de 3 clarigos.\r\nLos archivos fueron "
            "generados en la carpeta:\r\n" +
                out_ + QDir::separator());
}

TEST_F(BatchTest, TheFolderQuestionOpensAtTheStoredFolderOrItsNearestParent) {
  QDir().mkpath(MonthPath(At(10, 0, 0)));
  Row(At(10, 0, 20), 10);
  struct Case {
    QString stored, start;
  } cases[] = {
      {out_, out_},
      {out_ + "/2023/noviembre/", out_},
      {QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    Recorder().Clear();
    batch_.outputFolder = c.stored;
    // No folder answer is queued, so each run stops at the question, and only the folder it opened
    // at is checked.
    GenerarArchivos(batch_);
    EXPECT_EQ(Recorder().folderStarts, QStringList{c.start});
  }
}

TEST_F(BatchTest, AWrongOutputFolderIsRefusedBeforeAnythingIsStoredOrCut) {
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  Row(At(10, 0, 20), 10);
  const QString file = out_ + "/un archivo.m4a";
  WriteFile(file, "no es una carpeta");
  const QString link = out_ + "/enlace";
  // A link that resolves into the recordings is refused just like the real path it points to.
  ASSERT_TRUE(QFile::link(MonthPath(At(10, 0, 0)), link));
  struct Case {
    const char* what;
    QString folder;
    QString line;
  } cases[] = {
      {"a file", file, "- La carpeta de salida \"" + file + "\" no es una carpeta."},
      {"a folder that cannot be made", "/proc/clarigos/salida",
       "- No se pudo crear la carpeta de salida \"/proc/clarigos/salida\"."},
      {"a folder that cannot be written", "/proc/1",
       "- No se puede escribir en la carpeta de salida \"/proc/1\"."},
      {"the recordings folder", root_,
       "- La carpeta de salida \"" + root_ + "\" está dentro de la carpeta de grabaciones de oyentor \"" +
           root_ + "\"; elija otra carpeta."},
      {"a folder inside the recordings", MonthPath(At(10, 0, 0)) + "/clarigos",
       "- La carpeta de salida \"" + MonthPath(At(10, 0, 0)) +
           "/clarigos\" está dentro de la carpeta de grabaciones de oyentor \"" + root_ +
           "\"; elija otra carpeta."},
      {"a link into the recordings", link,
       "- La carpeta de salida \"" + link + "\" está dentro de la carpeta de grabaciones de oyentor \"" +
           root_ + "\"; elija otra carpeta."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder().Clear();
    Recorder().folderAnswers.push_back(c.folder);
    const TClipBatchResult result = GenerarArchivos(batch_);
    EXPECT_TRUE(result.clips.isEmpty());
    EXPECT_TRUE(stored_.isEmpty());
    ASSERT_EQ(Recorder().messages.size(), 1u);
    EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
    EXPECT_EQ(LastMessage().toStdString(),
              ("Ocurrieron los siguientes errores:\r\n\r\n" + c.line).toStdString());
  }
  // None of the refused folders wrote into the recordings: the month folder still holds only its
  // recording, and no clarigos subfolder was made.
  EXPECT_EQ(AllFiles(MonthPath(At(10, 0, 0))), QStringList{"20231116_100000.m4a"});
  EXPECT_FALSE(QFileInfo::exists(MonthPath(At(10, 0, 0)) + "/clarigos"));
}

TEST_F(BatchTest, AFolderAnotherBatchWritesIntoIsLeftUntouched) {
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  Row(At(10, 0, 20), 10);
  const QString earlier = ClipOf("20231116_100020");
  WriteFile(earlier, "earlier proof");
  // A temporary cut named with another process's number, as another running batch would leave it.
  WriteFile(out_ + "/.Norte_20231116_100020.m4a.999999-1.tmp.m4a", "the other batch's cut");
  // The folder's lock is held here, so the batch finds the folder taken.
  TFolderLock other(out_);
  ASSERT_TRUE(other.Acquire(0));
  Recorder().folderAnswers.push_back(out_);
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_TRUE(result.clips.isEmpty());
  EXPECT_TRUE(stored_.isEmpty());
  EXPECT_EQ(LastMessage(),
            "Ocurrieron los siguientes errores:\r\n\r\n- Otra generación de clarigos está escribiendo "
            "en la carpeta: \"" +
                Folder() + "\".");
  // The earlier clip, the other batch's temporary file and the lock file all remain unchanged.
  EXPECT_EQ(ReadFile(earlier), "earlier proof");
  EXPECT_EQ(AllFiles(out_), (QStringList{".Norte_20231116_100020.m4a.999999-1.tmp.m4a",
                                         TFolderLock::FileName(), "Norte_20231116_100020.m4a"}));
}

TEST_F(BatchTest, LeftoversOfEndedRunsAreCleanedAtTheStartAndLiveOnesKept) {
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  Row(At(10, 0, 20), 10);
  // Files tagged with the ended process's number count as leftovers; those tagged with this test's
  // own running process count as live.
  const QString ended = QString::number(EndedProcessId());
  const QString alive = QString::number(QCoreApplication::applicationPid());
  const QString temp = ClipTempPath();
  const QStringList removedFromOutput{
      ".Norte_20231116_101010.m4a." + ended + "-3.tmp.m4a",
      ".Norte_20231116_101010.m4a." + ended + "-3.tmp.m4a." + ended + ".partial",
      ".Norte_20231116_111111.m4a.anterior"};
  const QStringList keptInOutput{".Norte_20231116_121212.m4a." + alive + "-9.tmp.m4a", ".oculto", "notas.txt",
                                 "Norte_20231116_111111.m4a", ".otro.anterior"};
  const QStringList removedFromTemp{"Norte_20231116_105955_tmp." + ended + "-2.m4a",
                                    ".Norte_20231116_105955_tmp." + ended + "-2.m4a." + ended + ".partial"};
  const QStringList keptInTemp{"Norte_20231116_105955_tmp." + alive + "-4.m4a"};
  for (const QString& name : removedFromOutput + keptInOutput) WriteFile(out_ + u'/' + name, name.toUtf8());
  for (const QString& name : removedFromTemp + keptInTemp) WriteFile(temp + name, name.toUtf8());
  // A clip that the old set-aside scheme moved away and never put back.
  WriteFile(out_ + "/.Norte_20231116_090909.m4a.anterior", "the only copy");

  Recorder().folderAnswers.push_back(out_);
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join("\n").toStdString();
  QStringList expected = keptInOutput + QStringList{TFolderLock::FileName(), "Norte_20231116_090909.m4a",
                                                    "Norte_20231116_100020.m4a"};
  expected.sort();
  QStringList files = AllFiles(out_);
  files.sort();
  EXPECT_EQ(files, expected);
  EXPECT_EQ(ReadFile(ClipOf("20231116_090909")), "the only copy");
  EXPECT_EQ(ReadFile(ClipOf("20231116_111111")), "Norte_20231116_111111.m4a");
  for (const QString& name : removedFromTemp)
    EXPECT_FALSE(QFileInfo::exists(temp + name)) << name.toStdString();
  for (const QString& name : keptInTemp) {
    EXPECT_TRUE(QFileInfo::exists(temp + name)) << name.toStdString();
    // The live files in the temporary folder are checked and then removed by the test itself.
    QFile::remove(temp + name);
  }
}

TEST_F(BatchTest, CancelStopsARunningSplitterAndRemovesWhatItHalfWrote) {
  ThreeRows();
  const THangingSplitter splitter(2);
  UseSplitter(splitter.Program());
  InstallProgressViewFactory(
      [](std::function<void()> cancel) { return std::make_unique<TCancelOnDemand>(cancel); });
  QStringList duringTheCut;
  // On the first event pump while the splitter hangs, the output folder is listed and cancel is
  // pressed, once only.
  Recorder().onProcessEvents = [&] {
    if (splitter.HungPid() == 0 || !duringTheCut.isEmpty()) return;
    duringTheCut = AllFiles(out_);
    TCancelOnDemand::press();
  };
  Recorder().folderAnswers.push_back(out_);
  const TClipBatchResult result = GenerarArchivos(batch_);

  // The second cut was complete under its temporary name, with the splitter's staging file beside it.
  ASSERT_EQ(duringTheCut.size(), 4) << duringTheCut.join(' ').toStdString();
  EXPECT_TRUE(duringTheCut[0].endsWith(".partial"));
  EXPECT_TRUE(duringTheCut[1].startsWith(".Norte_20231116_100020.m4a."));
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.clips, QStringList{ClipOf("20231116_100010")});
  // Only the lock file and the first clip remain, so whatever the hung cut had written was
  // removed.
  EXPECT_EQ(AllFiles(out_), (QStringList{TFolderLock::FileName(), "Norte_20231116_100010.m4a"}));
  // The hung splitter process was stopped, not left running after the batch.
  EXPECT_FALSE(ProcessRuns(splitter.HungPid()));
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text,
            "Se canceló la generación de clarigos.\r\nSe generaron 1 de 3 clarigos.\r\nLos archivos fueron "
            "generados en la carpeta:\r\n" +
                Folder());
}

TEST_F(BatchTest, AHungSplitterIsStoppedAfterTheTimeOutAndTheBatchGoesOn) {
  ThreeRows();
  const QString earlier = ClipOf("20231116_100020");
  WriteFile(earlier, "earlier proof");
  const THangingSplitter splitter(2);
  UseSplitter(splitter.Program());
  // The timeout is set to 1 second in the INI file, and the cached settings are reset so this
  // batch uses it.
  ASSERT_TRUE(TIniFile(GetIniFileName()).WriteInteger("MP4BOX", "TimeoutSegundos", 1));
  ResetMp4BoxSettingsCache();
  QStringList earlierWhileHung;
  Recorder().onProcessEvents = [&] {
    // Reads the earlier clip once, while the splitter hangs.
    if (splitter.HungPid() != 0 && earlierWhileHung.isEmpty()) earlierWhileHung << ReadFile(earlier);
  };
  Recorder().folderAnswers.push_back(out_);
  const TClipBatchResult result = GenerarArchivos(batch_);

  EXPECT_EQ(earlierWhileHung, QStringList{"earlier proof"})
      << "the earlier clip stays in place during the cut";
  EXPECT_EQ(ReadFile(earlier), "earlier proof");
  // The first and third clips are made. The second times out, so the earlier file under its name
  // is the only one left there.
  EXPECT_EQ(result.clips, (QStringList{ClipOf("20231116_100010"), ClipOf("20231116_100030")}));
  EXPECT_EQ(result.errors,
            QStringList{"- El programa de corte no terminó en 1 segundos y se detuvo; no se generó el "
                        "archivo: \"" +
                        earlier + "\"."});
  EXPECT_EQ(AllFiles(out_), (QStringList{TFolderLock::FileName(), "Norte_20231116_100010.m4a",
                                         "Norte_20231116_100020.m4a", "Norte_20231116_100030.m4a"}));
  EXPECT_FALSE(ProcessRuns(splitter.HungPid()));
  ASSERT_EQ(Recorder().textLines.size(), 1u);
  // Errors go to the text-lines window with the count: 2 of 3 made.
  EXPECT_EQ(Recorder().textLines[0].prompt,
            "Se generaron 2 de 3 clarigos.\r\nOcurrieron los siguientes errores:");
}
