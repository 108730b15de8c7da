// Which recording holds a moment: names, hours, subfolders, unreadable names.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ClipsFixture.h"
#include "Recordings.h"
#include "TestEnv.h"
#include "clips/AureviaUtils.h"
#include "clips/FollowingRecording.h"
#include "support/DebugLog.h"

namespace {
// Makes the parent folders first, then creates an empty file; the ASSERT_TRUE leaves only this
// helper on failure, and the calling test goes on.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}
}  // namespace

class LookupTest : public ClipsTest {};

// Each case touches its files in a fresh folder and asks for the recording holding the moment. In
// "latest start of the hour", both 10:00:00 and 10:30:00 lie at or before 10:59:59, and the later
// one wins. In the first case, 10:00:05 starts after 10:00:02 and 09:00:00 belongs to another
// hour, so nothing is found, though both names were met.
TEST_F(LookupTest, ChoosesTheLatestStartOfTheSameHourAtOrBeforeTheMoment) {
  struct Case {
    const char* what;
    QStringList files;  // relative to the root
    TDateTime moment;
    QString expected;  // relative to the root; empty for none
    // How many .m4a names (any case, subfolders included, readable or not) the lookup met in the
    // moment's month folder. notas.txt and the October file are not counted.
    int count;
  } cases[] = {
      {"the next hour's file starts after the moment and the earlier file is another hour",
       {"2023 11/20231116_090000.m4a", "2023 11/20231116_100005.m4a"},
       At(10, 0, 2),
       "",
       2},
      {"latest start of the hour",
       {"2023 11/20231116_100000.m4a", "2023 11/20231116_103000.m4a"},
       At(10, 59, 59),
       "2023 11/20231116_103000.m4a",
       2},
      {"start equal to the moment",
       {"2023 11/20231116_100000.m4a"},
       At(10, 0, 0),
       "2023 11/20231116_100000.m4a",
       1},
      {"first seconds of a month search that month",
       {"2023 10/20231031_230000.m4a", "2023 11/20231101_000000.m4a"},
       At(0, 0, 30, 1),
       "2023 11/20231101_000000.m4a",
       1},
      {"another day at the same hour", {"2023 11/20231115_100000.m4a"}, At(10, 20, 0), "", 1},
      {"subfolders and capital extensions",
       {"2023 11/a/b/20231116_100000.M4A", "2023 11/notas.txt"},
       At(10, 20, 0),
       "2023 11/a/b/20231116_100000.M4A",
       1},
      {"unreadable names are counted and ignored",
       {"2023 11/cortinilla.m4a", "2023 11/20231316_100000.m4a", "2023 11/20231116_100000.m4a"},
       At(10, 20, 0),
       "2023 11/20231116_100000.m4a",
       3},
      {"a same start in two folders keeps the first met",
       {"2023 11/20231116_100000.m4a", "2023 11/copia/20231116_100000.m4a"},
       At(10, 20, 0),
       "2023 11/20231116_100000.m4a",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder per case keeps one case's files out of the next.
    const QString root = TestEnv::NewTempFolder(QStringLiteral("lookup"));
    for (const QString& file : c.files) Touch(root + u'/' + file);
    // Sentinel values show which outputs the call overwrites; a file of "previous" must come back
    // empty when nothing matches.
    TDateTime start(-1);
    int count = -1;
    QString file = QStringLiteral("previous");
    BuscarArchivoOyentor(root, start, count, file, c.moment);
    // The found path is the root joined with the relative name, as QDir::filePath builds it.
    EXPECT_EQ(file, c.expected.isEmpty() ? QString() : QDir(root).filePath(c.expected));
    EXPECT_EQ(count, c.count);
    if (!c.expected.isEmpty()) {
      // The start is checked by formatting it back into the name's pattern; for example, 10:30:00
      // gives 20231116_103000, the expected file's base name.
      EXPECT_EQ(FormatDateTime("yyyymmdd_hhnnss", start), QFileInfo(c.expected).baseName());
    }
  }
}

// With no month folder, only the file is cleared; start keeps 123.5 and count keeps 7.
TEST_F(LookupTest, MissingMonthFolderLeavesStartAndCountAsTheCallerSetThem) {
  TDateTime start(123.5);
  int count = 7;
  QString file = QStringLiteral("previous");
  BuscarArchivoOyentor(root_, start, count, file, At(10, 0, 0));
  EXPECT_TRUE(file.isEmpty());
  EXPECT_EQ(start, TDateTime(123.5));
  EXPECT_EQ(count, 7);
}

// A name that is not a date is logged with EConvertError's text in the log named by today's date,
// not by the moment's.
TEST_F(LookupTest, UnreadableNameLeavesALogLine) {
  Touch(MonthPath(At(10, 0, 0)) + QStringLiteral("/cortinilla.m4a"));
  TDateTime start;
  int count = 0;
  QString file;
  BuscarArchivoOyentor(root_, start, count, file, At(10, 0, 0));
  QFile log(DailyLogFileName(QDateTime::currentDateTime()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(log.readAll().contains("Silent except: AureviaUtils.DoOnFile -> EConvertError: "));
}

// The recording that continues a played one: the next hour's file when it starts where the played one
// ends (within the join's tolerance); otherwise the file expected there, named as the played one is.
TEST_F(LookupTest, FollowingRecordingStartsWhereThePlayedOneEnds) {
  // The played recording starts at 10:00:00 and lasts 3600.4 s, so it ends at 11:00:00.4. A next
  // file at 11:00:01 is accepted, and one at 11:00:05 is too late. When nothing follows, the
  // expected path takes the played name's pattern with the next hour, so grab-20231116T100000
  // becomes grab-20231116T110000.
  const QString month = MonthPath(At(10, 0, 0));
  struct Case {
    const char* what;
    QString played;   // relative to the month folder
    QString next;     // a recording placed there (relative), none when empty
    bool readable;    // a real recording, or an empty file
    QString missing;  // the reason's start; empty when it follows
  } cases[] = {
      {"the next hour's recording", "20231116_100000.m4a", "20231116_110000.m4a", true, ""},
      {"a logger restart a second after the end", "20231116_100000.m4a", "20231116_110001.m4a", true, ""},
      {"a gap of five seconds", "20231116_100000.m4a", "20231116_110005.m4a", true,
       "no se encuentra la grabación que sigue, \"" + month + "/20231116_110000.m4a\""},
      {"none, named as the played one in its sub-folder", "cabina/grab-20231116T100000.m4a", "", true,
       "no se encuentra la grabación que sigue, \"" + month + "/cabina/grab-20231116T110000.m4a\""},
      {"one that cannot be read", "20231116_100000.m4a", "20231116_110000.m4a", false,
       "no se pudo leer la grabación que sigue: Ocurrió un error al abrir el archivo \"" + month +
           "/20231116_110000.m4a\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptying the root between cases keeps an earlier case's next recording from satisfying this
    // one.
    QDir(root_).removeRecursively();
    QString next;
    if (!c.next.isEmpty()) {
      next = month + u'/' + c.next;
      if (c.readable) {
        PlaceRecording(MarkedRecording(10, {}), month, c.next);
      } else {
        // An empty file with the right name exists but cannot be opened as audio.
        Touch(next);
      }
    }
    // The played recording itself is not read: its length is given, 0.4 s past the hour.
    const TFollowingRecording following =
        FollowingRecording(root_, {month + u'/' + c.played, At(10, 0, 0), 3600.4});
    EXPECT_EQ(following.Found(), c.missing.isEmpty());
    EXPECT_EQ(following.missing.isEmpty(), c.missing.isEmpty());
    // Only the start of the reason is fixed; whatever detail follows it is allowed.
    EXPECT_TRUE(following.missing.startsWith(c.missing) || c.missing.isEmpty())
        << following.missing.toStdString();
    if (!following.Found()) continue;
    EXPECT_EQ(following.recording.file, next);
    // The start comes from the next file's name: 11:00:01 in the restart case, 11:00:00 otherwise.
    EXPECT_EQ(following.recording.start, At(11, 0, c.next == "20231116_110001.m4a" ? 1 : 0));
    // The placed next recording is 10 s long.
    EXPECT_NEAR(following.recording.seconds, 10, 0.05);
  }
}
