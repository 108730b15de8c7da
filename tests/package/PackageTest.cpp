// The Debian package as a station installs it: made by CPack from this build, its files and control
// fields, and the three programs run from its files unpacked into a temporary root (dpkg-deb -x), with the
// home folder a package install gets.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QThread>

#include "TestEnv.h"
#include "support/ProgramInfo.h"

namespace {
struct TResult {
  int code = -1;
  QString out;
  QString err;
};

TResult RunProgram(const QString& program, const QStringList& args,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, args);
  TResult result;
  if (!process.waitForStarted() || !process.waitForFinished(300000)) {
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return result;
}

QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The package is made once for the suite; each test reads it or unpacks it into its own folder.
class PackageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = TestEnv::NewTempFolder(QStringLiteral("paquete"));
    const TResult arch = RunProgram(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    architecture_ = arch.out.trimmed();
    made_ =
        RunProgram(QStringLiteral(CPACK_EXE),
                   {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                    QStringLiteral(CLARIGOS_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), folder_});
    package_ = folder_ + QStringLiteral("/clarigos_%1_%2.deb").arg(GetProgramVersion(), architecture_);
  }

  void SetUp() override {
    ASSERT_FALSE(architecture_.isEmpty());
    ASSERT_EQ(made_.code, 0) << made_.out.toStdString() << made_.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(package_)) << made_.out.toStdString();
  }

  static QString Field(const QString& name) {
    return RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package_, name}).out.trimmed();
  }

  static inline QString folder_;
  static inline QString architecture_;
  static inline TResult made_;
  static inline QString package_;
};
}  // namespace

TEST_F(PackageTest, HoldsTheProgramsTheMenuEntryAndTheIconAndNeedsOnlyWhatTheyRunOn) {
  const TResult listing = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package_});
  ASSERT_EQ(listing.code, 0) << listing.err.toStdString();
  QStringList files;
  for (const QString& line : listing.out.split(u'\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(u'd')) continue;  // folders
    files << line.section(QRegularExpression(QStringLiteral("\\s+")), 5, 5);
  }
  files.sort();
  EXPECT_EQ(files, (QStringList{"./usr/bin/clarigos", "./usr/bin/clarigos-cli", "./usr/bin/clarigos-split",
                                "./usr/share/applications/clarigos.desktop",
                                "./usr/share/icons/hicolor/scalable/apps/clarigos.svg"}))
      << listing.out.toStdString();
  for (const char* program : {"clarigos", "clarigos-cli", "clarigos-split"})
    EXPECT_TRUE(listing.out.contains(
        QRegularExpression(QStringLiteral("^-rwxr-xr-x .* ./usr/bin/%1\\n")
                               .arg(QRegularExpression::escape(QString::fromLatin1(program))),
                           QRegularExpression::MultilineOption)))
        << program;

  EXPECT_EQ(Field(QStringLiteral("Package")), "clarigos");
  EXPECT_EQ(Field(QStringLiteral("Version")), GetProgramVersion());
  EXPECT_EQ(Field(QStringLiteral("Architecture")), architecture_);
  EXPECT_FALSE(Field(QStringLiteral("Maintainer")).isEmpty());
  EXPECT_TRUE(Field(QStringLiteral("Description")).startsWith(QString::fromUtf8("Testigos de transmisión")));

  // The libraries the binaries link come from dpkg-shlibdeps, the drivers loaded at run time are named.
  QSet<QString> depends;
  for (const QString& entry : Field(QStringLiteral("Depends")).split(u',', Qt::SkipEmptyParts))
    depends.insert(entry.trimmed().section(u' ', 0, 0));
  for (const char* needed : {"libqt6sql6-sqlite", "libqt6sql6-mysql", "libqt6core6", "libqt6widgets6",
                             "libqt6sql6", "libqt6multimedia6", "libcurl4", "libarchive13", "libc6"})
    EXPECT_TRUE(depends.contains(QString::fromLatin1(needed))) << needed << " falta en Depends";
  EXPECT_TRUE(std::any_of(depends.begin(), depends.end(), [](const QString& d) {
    return d.startsWith(QLatin1String("libavformat"));
  })) << "falta libavformat en Depends";
  // Nothing of building or testing.
  const QRegularExpression buildOrTest(QStringLiteral(
      "-dev$|gtest|googletest|benchmark|mariadb-server|pulseaudio|xvfb|clang|cmake|ninja|^g\\+\\+|^ffmpeg$|"
      "python3|poppler|openssl$|ccache"));
  for (const QString& d : depends) EXPECT_FALSE(buildOrTest.match(d).hasMatch()) << d.toStdString();
}

TEST_F(PackageTest, ProgramsRunFromTheUnpackedFilesWithTheHomeOfAnInstall) {
  const QString root = folder_ + QStringLiteral("/raiz");
  ASSERT_EQ(RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package_, root}).code, 0);
  const QString bin = root + QStringLiteral("/usr/bin/");

  const QString desktop = ReadText(root + QStringLiteral("/usr/share/applications/clarigos.desktop"));
  EXPECT_TRUE(desktop.contains(QStringLiteral("\nExec=clarigos\n"))) << desktop.toStdString();
  EXPECT_TRUE(desktop.contains(QStringLiteral("\nIcon=clarigos\n"))) << desktop.toStdString();
  EXPECT_TRUE(ReadText(root + QStringLiteral("/usr/share/icons/hicolor/scalable/apps/clarigos.svg"))
                  .contains(QStringLiteral("<svg")));

  // A user of their own: no home named, so the programs take the one of a package install.
  const QString user = folder_ + QStringLiteral("/usuario");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("CLARIGOS_HOME"));
  env.insert(QStringLiteral("HOME"), user);
  env.insert(QStringLiteral("XDG_DATA_HOME"), user + QStringLiteral("/.local/share"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), user + QStringLiteral("/.config"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const QString home = user + QStringLiteral("/.local/share/clarigos/");

  // A DALET station with one aired item and the hour's recording; generate cuts it with the splitter
  // that lies beside clarigos-cli.
  const QString logs = folder_ + QStringLiteral("/dalet");
  const QString recordings = folder_ + QStringLiteral("/grabaciones");
  const QString clips = folder_ + QStringLiteral("/clarigos");
  QDir().mkpath(logs);
  QDir().mkpath(recordings + QStringLiteral("/2023 11"));
  QDir().mkpath(clips);
  QFile log(logs + QStringLiteral("/20231116.txt"));
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  QTextStream(&log) << QStringLiteral("%1%2%3%4%5%6%7%8\r\n")
                           .arg(QStringLiteral("XEPAQ"), -13)
                           .arg(QStringLiteral("11:00:20"), 9)
                           .arg(QStringLiteral("10.0"), 7)
                           .arg(QStringLiteral("SPOT1"), -16)
                           .arg(QStringLiteral("TITULO"), -40)
                           .arg(QStringLiteral("COMERCIAL"), -32)
                           .arg(QStringLiteral("CARTUCHERA"), -35)
                           .arg(QStringLiteral("C"), -6);
  log.close();
  const QString hour = TestEnv::CachedAudio(
      QStringLiteral("paquete-64s.m4a"), QStringLiteral("sine=frequency=1000:sample_rate=8000:duration=64"),
      {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("aac"),
       QStringLiteral("-b:a"), QStringLiteral("24k")});
  ASSERT_TRUE(QFile::copy(hour, recordings + QStringLiteral("/2023 11/20231116_110000.m4a")));

  const TResult added = RunProgram(
      bin + QStringLiteral("clarigos-cli"),
      {QStringLiteral("station"), QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("XEPAQ"),
       QStringLiteral("--booth"), u'\'' + logs + QStringLiteral("/'yyyymmdd'.txt'"),
       QStringLiteral("--recordings"), recordings, QStringLiteral("--output"), clips,
       QStringLiteral("--extra"), QStringLiteral("DALET")},
      env);
  ASSERT_EQ(added.code, 0) << added.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("Config.db")));

  const TResult generated =
      RunProgram(bin + QStringLiteral("clarigos-cli"),
                 {QStringLiteral("generate"), QStringLiteral("--station"), QStringLiteral("XEPAQ"),
                  QStringLiteral("--from"), QStringLiteral("2023-11-16"), QStringLiteral("--to"),
                  QStringLiteral("2023-11-16"), QStringLiteral("--margin"), QStringLiteral("2")},
                 env);
  ASSERT_EQ(generated.code, 0) << generated.out.toStdString() << generated.err.toStdString();
  const QString clip = clips + QStringLiteral("/XEPAQ_20231116_110020.m4a");
  EXPECT_TRUE(generated.out.startsWith(clip + u'\n')) << generated.out.toStdString();
  EXPECT_GT(QFileInfo(clip).size(), 0);
  EXPECT_TRUE(ReadText(home + QStringLiteral("clarigos.ini"))
                  .contains(QStringLiteral("EXEPATH=") + bin + QStringLiteral("clarigos-split")));

  // The window comes up on the same home; it says so in the diagnostic log in debug mode.
  QProcess window;
  window.setProcessEnvironment(env);
  window.start(bin + QStringLiteral("clarigos"), {QStringLiteral("debug")});
  ASSERT_TRUE(window.waitForStarted());
  const QString windowLog = home + QStringLiteral("LOGS/") + QDate::currentDate().toString("yyyy/MM/") +
                            QStringLiteral("clarigos_") + QDate::currentDate().toString("yyyyMMdd") +
                            QStringLiteral(".log");
  bool shown = false;
  for (int i = 0; i < 600 && !shown && window.state() == QProcess::Running; ++i) {
    shown = ReadText(windowLog).contains(QStringLiteral("ventana principal abierta"));
    if (!shown) window.waitForFinished(100);
  }
  EXPECT_TRUE(shown) << ReadText(windowLog).toStdString() << window.readAllStandardError().toStdString();
  EXPECT_EQ(window.state(), QProcess::Running);
  window.kill();
  window.waitForFinished();
}
