// The Debian package as a station installs it: made by CPack from this build, its files and control
// fields, and the three programs run from its files unpacked into a temporary root (dpkg-deb -x), with the
// home folder a package install gets.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include "TestEnv.h"
#include "support/ProgramInfo.h"

namespace {
// Every file of the package, as dpkg-deb lists them, in sorted order: the programs, the menu entry and
// its icon, the manual pages, the bash completion and the daily generation's systemd user units with the
// preset that keeps them disabled.
QStringList PackagedFiles() {
  // Compared against sorted listings, so the list must stay in sorted order; a file added to the
  // package has to be inserted in its place.
  return {"./usr/bin/clarigos",
          "./usr/bin/clarigos-cli",
          "./usr/bin/clarigos-split",
          "./usr/lib/systemd/user-preset/80-clarigos.preset",
          "./usr/lib/systemd/user/clarigos-diario.service",
          "./usr/lib/systemd/user/clarigos-diario.timer",
          "./usr/share/applications/clarigos.desktop",
          "./usr/share/bash-completion/completions/clarigos-cli",
          "./usr/share/icons/hicolor/scalable/apps/clarigos.svg",
          "./usr/share/man/man1/clarigos-cli.1",
          "./usr/share/man/man1/clarigos-split.1",
          "./usr/share/man/man1/clarigos.1"};
}

// A code of -1 means the program did not start, did not finish in time or did not exit normally.
struct TResult {
  int code = -1;
  QString out;
  QString err;
};

// Runs a program to completion with the given environment and collects its exit code and its
// output as UTF-8.
TResult RunProgram(const QString& program, const QStringList& args,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, args);
  TResult result;
  // Waits up to 300000 ms (five minutes); on a start failure or a timeout the process is killed
  // and reaped, and the result keeps code -1 with empty output.
  if (!process.waitForStarted() || !process.waitForFinished(300000)) {
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  // A crash is reported as -1 so it cannot pass for a real exit code.
  result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return result;
}

QString ReadText(const QString& path) {
  QFile file(path);
  // An unreadable or missing file gives an empty string, so the contains() checks on it fail
  // instead of erroring.
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The package is made once for the suite; each test reads it or unpacks it into its own folder.
class PackageTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite; failures are not asserted here but kept in made_ and
  // architecture_, and SetUp checks them so every test fails showing CPack's output.
  static void SetUpTestSuite() {
    folder_ = TestEnv::NewTempFolder(QStringLiteral("paquete"));
    // The architecture dpkg reports is the one the package name and its Architecture field must
    // carry.
    const TResult arch = RunProgram(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    architecture_ = arch.out.trimmed();
    made_ =
        RunProgram(QStringLiteral(CPACK_EXE),
                   {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                    QStringLiteral(CLARIGOS_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), folder_});
    // CPack is expected to name the package clarigos_VERSION_ARCH.deb, with the version the
    // programs report and the architecture dpkg printed.
    package_ = folder_ + QStringLiteral("/clarigos_%1_%2.deb").arg(GetProgramVersion(), architecture_);
  }

  // Stops each test at once if the package could not be made, before any test reads or unpacks it.
  void SetUp() override {
    ASSERT_FALSE(architecture_.isEmpty());
    ASSERT_EQ(made_.code, 0) << made_.out.toStdString() << made_.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(package_)) << made_.out.toStdString();
  }

  // Reads one control field of the package through dpkg-deb -f, trimmed; a missing field gives an
  // empty string.
  static QString Field(const QString& name) {
    return RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), package_, name}).out.trimmed();
  }

  // The package's files unpacked once (dpkg-deb -x), for the tests that only read them.
  static QString Unpacked() {
    // Unpacked at most once per suite; if dpkg-deb fails, unpacked_ stays empty, the next call
    // tries again, and the calling tests assert on a non-empty root.
    if (unpacked_.isEmpty()) {
      const QString root = folder_ + QStringLiteral("/archivos");
      if (RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), package_, root}).code == 0)
        unpacked_ = root;
    }
    return unpacked_;
  }

  // Static members shared by every test of the suite and set by SetUpTestSuite or Unpacked.
  static inline QString folder_;
  static inline QString unpacked_;
  static inline QString architecture_;
  static inline TResult made_;
  static inline QString package_;
};
}  // namespace

TEST_F(PackageTest, HoldsItsFilesAndNeedsOnlyWhatTheProgramsRunOn) {
  const TResult listing = RunProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), package_});
  ASSERT_EQ(listing.code, 0) << listing.err.toStdString();
  QStringList files;
  for (const QString& line : listing.out.split(u'\n', Qt::SkipEmptyParts)) {
    // Listing lines follow tar's verbose format: permissions, owner/group, size, date, time, then
    // the path as the sixth field (index 5). Lines starting with 'd' are folders.
    if (line.startsWith(u'd')) continue;  // folders
    files << line.section(QRegularExpression(QStringLiteral("\\s+")), 5, 5);
  }
  files.sort();
  EXPECT_EQ(files, PackagedFiles()) << listing.out.toStdString();
  // Each program must be a regular file with mode rwxr-xr-x; MultilineOption lets ^ anchor at the
  // start of each listing line, and the name is escaped before going into the pattern.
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
  // Keeps only each entry's first word, dropping any version constraint in parentheses after it,
  // so the checks below compare bare package names.
  for (const QString& entry : Field(QStringLiteral("Depends")).split(u',', Qt::SkipEmptyParts))
    depends.insert(entry.trimmed().section(u' ', 0, 0));
  for (const char* needed : {"libqt6sql6-sqlite", "libqt6sql6-mysql", "libqt6core6", "libqt6widgets6",
                             "libqt6sql6", "libqt6multimedia6", "libcurl4", "libarchive13", "libc6"})
    EXPECT_TRUE(depends.contains(QString::fromLatin1(needed))) << needed << " falta en Depends";
  // The libavformat package name ends in a number that varies between releases, so any name with
  // that prefix is accepted.
  EXPECT_TRUE(std::any_of(depends.begin(), depends.end(), [](const QString& d) {
    return d.startsWith(QLatin1String("libavformat"));
  })) << "falta libavformat en Depends";
  // Nothing of building or testing.
  const QRegularExpression buildOrTest(QStringLiteral(
      "-dev$|gtest|googletest|benchmark|mariadb-server|pulseaudio|xvfb|clang|cmake|ninja|^g\\+\\+|^ffmpeg$|"
      "python3|poppler|openssl$|ccache"));
  // No dependency may be a development package, test framework, build tool or test-only server or
  // utility.
  for (const QString& d : depends) EXPECT_FALSE(buildOrTest.match(d).hasMatch()) << d.toStdString();
}

TEST_F(PackageTest, ProgramsRunFromTheUnpackedFilesWithTheHomeOfAnInstall) {
  // Unpacked afresh into its own root, apart from the shared Unpacked() copy, since this test runs
  // programs from it.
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
  // With CLARIGOS_HOME gone and HOME and the XDG folders moved under user, the programs must
  // choose the install home user/.local/share/clarigos/.
  env.remove(QStringLiteral("CLARIGOS_HOME"));
  env.insert(QStringLiteral("HOME"), user);
  env.insert(QStringLiteral("XDG_DATA_HOME"), user + QStringLiteral("/.local/share"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), user + QStringLiteral("/.config"));
  // Lets the window program start with no display server; the --version checks below remove this
  // again.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const QString home = user + QStringLiteral("/.local/share/clarigos/");

  // Each program tells its version without a display and without making its home.
  QProcessEnvironment noDisplay = env;
  // Without DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, --version has to answer before any GUI
  // platform would be needed.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    noDisplay.remove(QString::fromLatin1(name));
  for (const char* program : {"clarigos", "clarigos-cli", "clarigos-split"}) {
    const TResult version =
        RunProgram(bin + QString::fromLatin1(program), {QStringLiteral("--version")}, noDisplay);
    EXPECT_EQ(version.code, 0) << program << ": " << version.err.toStdString();
    // Stdout must be exactly the program's name, a space, the version and a newline.
    EXPECT_EQ(version.out, QString::fromLatin1(program) + u' ' + GetProgramVersion() + u'\n');
  }
  // Asking for the version must not have created the home folder.
  EXPECT_FALSE(QFileInfo::exists(home));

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
  // QString::arg with a negative field width pads on the right and a positive one on the left, so
  // each value fills its own fixed-width column of the log line, which ends in CRLF.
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
  // A 64-second 1 kHz tone at 8 kHz, encoded as mono AAC at 24 kbit/s, taken from a cache shared
  // between runs.
  const QString hour = TestEnv::CachedAudio(
      QStringLiteral("paquete-64s.m4a"), QStringLiteral("sine=frequency=1000:sample_rate=8000:duration=64"),
      {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("aac"),
       QStringLiteral("-b:a"), QStringLiteral("24k")});
  // The recording is named for 11:00:00 on the log's day, so its 64 s cover the item logged at
  // 11:00:20 with its 10.0 and the 2-second margin.
  ASSERT_TRUE(QFile::copy(hour, recordings + QStringLiteral("/2023 11/20231116_110000.m4a")));

  // The booth pattern quotes its literal parts and leaves yyyymmdd unquoted, so for the 16th of
  // November 2023 it points at the 20231116.txt log written above.
  const TResult added = RunProgram(
      bin + QStringLiteral("clarigos-cli"),
      {QStringLiteral("station"), QStringLiteral("add"), QStringLiteral("--name"), QStringLiteral("XEPAQ"),
       QStringLiteral("--booth"), u'\'' + logs + QStringLiteral("/'yyyymmdd'.txt'"),
       QStringLiteral("--recordings"), recordings, QStringLiteral("--output"), clips,
       QStringLiteral("--extra"), QStringLiteral("DALET")},
      env);
  ASSERT_EQ(added.code, 0) << added.err.toStdString();
  // Adding the station is the first step that writes the home, creating Config.db in it.
  EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("Config.db")));

  const TResult generated =
      RunProgram(bin + QStringLiteral("clarigos-cli"),
                 {QStringLiteral("generate"), QStringLiteral("--station"), QStringLiteral("XEPAQ"),
                  QStringLiteral("--from"), QStringLiteral("2023-11-16"), QStringLiteral("--to"),
                  QStringLiteral("2023-11-16"), QStringLiteral("--margin"), QStringLiteral("2")},
                 env);
  ASSERT_EQ(generated.code, 0) << generated.out.toStdString() << generated.err.toStdString();
  // The clip is named after the station, the day and the item's logged time.
  const QString clip = clips + QStringLiteral("/XEPAQ_20231116_110020.m4a");
  EXPECT_TRUE(generated.out.startsWith(clip + u'\n')) << generated.out.toStdString();
  EXPECT_GT(QFileInfo(clip).size(), 0);
  // generate records in clarigos.ini the splitter found beside clarigos-cli, as an absolute path
  // into the unpacked bin folder.
  EXPECT_TRUE(ReadText(home + QStringLiteral("clarigos.ini"))
                  .contains(QStringLiteral("EXEPATH=") + bin + QStringLiteral("clarigos-split")));

  // The window comes up on the same home; it says so in the diagnostic log in debug mode.
  QProcess window;
  window.setProcessEnvironment(env);
  window.start(bin + QStringLiteral("clarigos"), {QStringLiteral("debug")});
  ASSERT_TRUE(window.waitForStarted());
  // The diagnostic log for today lies under LOGS/yyyy/MM/ in the home, named
  // clarigos_yyyyMMdd.log.
  const QString windowLog = home + QStringLiteral("LOGS/") + QDate::currentDate().toString("yyyy/MM/") +
                            QStringLiteral("clarigos_") + QDate::currentDate().toString("yyyyMMdd") +
                            QStringLiteral(".log");
  bool shown = false;
  // Polls at most 600 times at 100 ms each, about 60 s, stopping early once the line appears or
  // the program exits.
  for (int i = 0; i < 600 && !shown && window.state() == QProcess::Running; ++i) {
    shown = ReadText(windowLog).contains(QStringLiteral("ventana principal abierta"));
    // Waiting for the process to finish doubles as the pause between polls and notices an early
    // exit.
    if (!shown) window.waitForFinished(100);
  }
  EXPECT_TRUE(shown) << ReadText(windowLog).toStdString() << window.readAllStandardError().toStdString();
  // The window must still be running, not have shown itself and then quit.
  EXPECT_EQ(window.state(), QProcess::Running);
  window.kill();
  window.waitForFinished();
}

// Installing the build with CMake under a prefix must give exactly the packaged files.
TEST_F(PackageTest, CmakeInstallPutsTheSameFilesUnderItsPrefix) {
  const QString prefix = folder_ + QStringLiteral("/prefijo");
  const TResult installed = RunProgram(
      QStringLiteral(CMAKE_EXE),
      {QStringLiteral("--install"), QStringLiteral(CLARIGOS_BUILD_DIR), QStringLiteral("--prefix"), prefix});
  ASSERT_EQ(installed.code, 0) << installed.out.toStdString() << installed.err.toStdString();
  QStringList files;
  for (QDirIterator it(prefix, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
    files << QStringLiteral("./usr/") + QDir(prefix).relativeFilePath(it.next());
  files.sort();
  EXPECT_EQ(files, PackagedFiles());
}

TEST_F(PackageTest, ManualPagesReadCleanlyWithMan) {
  const QString root = Unpacked();
  ASSERT_FALSE(root.isEmpty());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A UTF-8 locale keeps the accented headings intact; LC_ALL is removed because it would override
  // LANG. MANWIDTH fixes the line width.
  env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
  env.remove(QStringLiteral("LC_ALL"));
  env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
  struct TCase {
    QString page;
    QStringList shows;
  };
  const std::vector<TCase> cases{
      {QStringLiteral("clarigos-cli.1"),
       {QStringLiteral("clarigos-cli - testigos de transmisión"), QStringLiteral("--all-stations"),
        QStringLiteral("admite AAAA-MM-DD, hoy, ayer o -N"), QStringLiteral("--summary ARCHIVO.json"),
        QStringLiteral("CÓDIGOS DE SALIDA"),
        QStringLiteral("systemctl --user enable --now clarigos-diario.timer"),
        QStringLiteral("journalctl --user -u clarigos-diario.service")}},
      {QStringLiteral("clarigos-split.1"),
       {QStringLiteral("clarigos-split - une grabaciones"),
        QStringLiteral("clarigos-split -splitx INICIO:FIN ORIGEN"), QStringLiteral("clarigos-split -serve"),
        QStringLiteral("todo el audio HE-AAC"), QStringLiteral("\"clarigos-split: nota: ...\""),
        QStringLiteral("--version")}},
      {QStringLiteral("clarigos.1"),
       {QStringLiteral("clarigos - testigos de transmisión"), QStringLiteral("clarigos --version"),
        QStringLiteral("home=CARPETA")}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.page.toStdString());
    const TResult shown = RunProgram(QStringLiteral("man"),
                                     {QStringLiteral("-l"), QStringLiteral("--warnings=w"),
                                      root + QStringLiteral("/usr/share/man/man1/") + c.page},
                                     env);
    EXPECT_EQ(shown.code, 0);
    // With --warnings=w, groff reports its warnings on stderr, so any warning makes stderr
    // non-empty.
    EXPECT_EQ(shown.err, QString()) << "avisos de groff";
    // Texts are looked for word by word, wherever the page's lines break.
    const QString words = shown.out.simplified();
    for (const QString& text : c.shows)
      EXPECT_TRUE(words.contains(text)) << text.toStdString() << "\n" << shown.out.toStdString();
  }
}

TEST_F(PackageTest, TheDailyTimerComesDisabledAndTheCompletionLoads) {
  const QString root = Unpacked();
  ASSERT_FALSE(root.isEmpty());
  const QString units = root + QStringLiteral("/usr/lib/systemd/user/");
  EXPECT_TRUE(
      ReadText(units + QStringLiteral("clarigos-diario.service"))
          .contains(QStringLiteral("\nExecStart=clarigos-cli generate --all-stations --from ayer --to ayer "
                                   "--summary %S/clarigos/resumen-diario.json\n")));
  const QString timer = ReadText(units + QStringLiteral("clarigos-diario.timer"));
  // Runs every day at 06:00; Persistent=true makes systemd run a missed run once the user manager
  // starts again.
  EXPECT_TRUE(timer.contains(QStringLiteral("\nOnCalendar=*-*-* 06:00:00\nPersistent=true\n")))
      << timer.toStdString();
  EXPECT_TRUE(timer.contains(QStringLiteral("\n[Install]\nWantedBy=timers.target\n"))) << timer.toStdString();
  // Installed, not enabled: no link into timers.target.wants, and a preset that keeps it off.
  EXPECT_TRUE(ReadText(root + QStringLiteral("/usr/lib/systemd/user-preset/80-clarigos.preset"))
                  .contains(QStringLiteral("\ndisable clarigos-diario.timer\n")));

  // In bash -c, the argument after the script becomes $0 and the completion file $1, which the
  // script sources before printing the registration for clarigos-cli.
  const TResult completion = RunProgram(
      QStringLiteral("bash"),
      {QStringLiteral("-c"), QStringLiteral("source \"$1\" && complete -p clarigos-cli"),
       QStringLiteral("bash"), root + QStringLiteral("/usr/share/bash-completion/completions/clarigos-cli")});
  EXPECT_EQ(completion.code, 0) << completion.err.toStdString();
  // The completion must register the _clarigos_cli function for clarigos-cli and print nothing on
  // stderr while loading.
  EXPECT_EQ(completion.out, QStringLiteral("complete -F _clarigos_cli clarigos-cli\n"));
  EXPECT_EQ(completion.err, QString());
}

TEST_F(PackageTest, TheTimerUnitsPassSystemdsOwnCheck) {
  const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
  // Skipped rather than failed on systems without systemd-analyze.
  if (analyze.isEmpty()) GTEST_SKIP() << "systemd-analyze no está instalado";
  const QString root = Unpacked();
  ASSERT_FALSE(root.isEmpty());
  // The service names the program by name, for systemd to find in /usr/bin or /usr/local/bin; here it is
  // the unpacked one. The check runs a user manager of its own, with a private runtime folder, and looks
  // up the units' Documentation= pages among the unpacked ones.
  const QString units = TestEnv::NewTempFolder(QStringLiteral("unidades"));
  QString service = ReadText(root + QStringLiteral("/usr/lib/systemd/user/clarigos-diario.service"));
  // Only the ExecStart line that starts with the bare program name is rewritten, to the absolute
  // path of the unpacked program.
  service.replace(QStringLiteral("\nExecStart=clarigos-cli "),
                  QStringLiteral("\nExecStart=") + root + QStringLiteral("/usr/bin/clarigos-cli "));
  QFile serviceFile(units + QStringLiteral("/clarigos-diario.service"));
  ASSERT_TRUE(serviceFile.open(QIODevice::WriteOnly));
  serviceFile.write(service.toUtf8());
  serviceFile.close();
  ASSERT_TRUE(QFile::copy(root + QStringLiteral("/usr/lib/systemd/user/clarigos-diario.timer"),
                          units + QStringLiteral("/clarigos-diario.timer")));
  const QString runtime = TestEnv::NewTempFolder(QStringLiteral("runtime"));
  // The runtime folder is limited to its owner alone, as a user manager's runtime folder is
  // expected to be.
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  env.insert(QStringLiteral("MANPATH"), root + QStringLiteral("/usr/share/man"));
  const TResult verified = RunProgram(
      analyze,
      {QStringLiteral("--user"), QStringLiteral("verify"), units + QStringLiteral("/clarigos-diario.service"),
       units + QStringLiteral("/clarigos-diario.timer")},
      env);
  EXPECT_EQ(verified.code, 0) << verified.err.toStdString();
  // verify prints each problem it finds on stderr, so the units must pass with stderr empty as
  // well as exit code 0.
  EXPECT_EQ(verified.err, QString());
}
