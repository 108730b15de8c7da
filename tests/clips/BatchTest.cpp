// "Generar archivos": checks before the folder question, the folder, the loop, cancelling, the message.
#include <QDir>
#include <QFileInfo>

#include "ClipsFixture.h"
#include "RecordingInteraction.h"
#include "Recordings.h"
#include "TestEnv.h"
#include "clips/GenerarArchivos.h"
#include "support/Progress.h"

namespace {
double Days(double seconds) { return seconds / kSecondsPerDay; }

// A progress view that presses cancel once the first clip is done.
class TCancelAfterFirst : public TProgressView {
 public:
  explicit TCancelAfterFirst(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  void SetCaption(const QString&) override {}
  void AddBar(int, const QString& title) override { titles.push_back(title); }
  void SetBarPosition(int, int position) override {
    if (position == 1) cancel_();
  }
  void SetBarMax(int, int) override {}
  void SetBarTitle(int, const QString&) override {}
  void RemoveLastBar() override {}
  void ShowCancel() override {}
  void ShowWindow() override {}
  static inline std::vector<QString> titles;

 private:
  std::function<void()> cancel_;
};
}  // namespace

class BatchTest : public ClipsTest {
 protected:
  void SetUp() override {
    ClipsTest::SetUp();
    InstallProgressViewFactory(nullptr);
    batch_.stationId = 7;
    batch_.stationName = QStringLiteral("Norte");
    batch_.recordingsRoot = root_;
    batch_.outputFolder = QStringLiteral("/previous");
    batch_.margin = 5;
    batch_.reportEmpty = false;
    batch_.storeOutputFolder = [this](int id, const QString& folder) {
      stored_ << QStringLiteral("%1 %2").arg(id).arg(folder);
    };
  }
  void TearDown() override {
    InstallProgressViewFactory(nullptr);
    ClipsTest::TearDown();
  }
  void Row(TDateTime start, double seconds, bool ticked = true) {
    batch_.rows.push_back({start, Days(seconds), ticked});
  }
  QString LastMessage() const {
    return Recorder().messages.empty() ? QString() : Recorder().messages.back().text;
  }

  TClipBatch batch_;
  QStringList stored_;
};

TEST_F(BatchTest, TickedRowsBecomeClipsWithUniqueSafeNames) {
  Place(MarkedRecording(64, {{20, 30}}), At(10, 0, 0));
  batch_.stationName = QStringLiteral("Norte/Sur: 98.5");
  Row(At(10, 0, 20), 10);
  Row(At(10, 0, 20), 10);  // same second: a second clip, not an overwrite
  Row(At(10, 0, 40), 5, false);
  Recorder().folderAnswers.push_back(out_);
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_TRUE(result.errors.isEmpty()) << result.errors.join("\n").toStdString();
  const QString folder = out_ + QDir::separator();
  EXPECT_EQ(result.clips, (QStringList{folder + "Norte_Sur_ 98.5_20231116_100020.m4a",
                                       folder + "Norte_Sur_ 98.5_20231116_100020_2.m4a"}));
  EXPECT_EQ(QDir(out_).entryList(QDir::Files).size(), 2);
  for (const QString& clip : result.clips) EXPECT_NEAR(ProbeAudio(clip).seconds, 20, 0.2);
  EXPECT_EQ(stored_, QStringList{"7 " + folder});
  EXPECT_EQ(Recorder().questions, QStringList{"Seleccione la carpeta donde se guardarán los clarigos"});
  EXPECT_EQ(LastMessage(), "Los archivos fueron generados en la carpeta:\r\n" + folder);
}

TEST_F(BatchTest, ChecksBeforeTheFolderQuestion) {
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
       {{At(10, 0, 0), Days(5), true}},
       "- No se encuentra la ruta de los archivos de oyentor."},
      {"no rows shown", false, root_, {}, "- No hay spots que cumplan con los filtros seleccionados."},
      {"a missing month of the range",
       false,
       root_,
       {{At(10, 0, 0), Days(5), true},
        {At(10, 0, 0, 2, 12), Days(5), true},
        {At(10, 0, 0, 3, 1, 2024), Days(5), true}},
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
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_TRUE(result.clips.isEmpty());
  EXPECT_TRUE(stored_.isEmpty());
  EXPECT_EQ(LastMessage(),
            "Ocurrieron los siguientes errores:\r\n\r\n- Se canceló la generación de archivos.");
}

TEST_F(BatchTest, FailingRowsGiveOneLineEachAndTheFolderIsStillStored) {
  QDir().mkpath(MonthPath(At(10, 0, 0)));
  Place(MarkedRecording(64, {}), At(12, 0, 0));
  Row(At(10, 0, 20), 10);
  Row(At(10, 0, 40), 10);  // the same missing hour: no second line
  Row(At(12, 0, 20), 10);  // this one is cut
  Recorder().folderAnswers.push_back(out_);
  const TClipBatchResult result = GenerarArchivos(batch_);
  EXPECT_EQ(result.clips.size(), 2 - 1);
  EXPECT_EQ(result.errors.size(), 4);  // start and end lines of each missing-hour row
  EXPECT_EQ(stored_.size(), 1);
  EXPECT_TRUE(LastMessage().startsWith(
      "Ocurrieron los siguientes errores:\r\n\r\n- No se encuentra el archivo .m4a"));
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
  EXPECT_EQ(result.clips.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(result.clips.value(0)));
  EXPECT_EQ(TCancelAfterFirst::titles, std::vector<QString>{"Generando clarigos ..."});
  EXPECT_FALSE(ProgressWindowExists());
  ASSERT_EQ(Recorder().messages.size(), 2u);
  EXPECT_EQ(Recorder().messages[0].text, "Se canceló la generación de clarigos.");
  EXPECT_EQ(Recorder().messages[1].text,
            "Los archivos fueron generados en la carpeta:\r\n" + out_ + QDir::separator());
}
