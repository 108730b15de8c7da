/*
 * Checks the support helpers that find and prepare the program's folders, settings keys, version
 * stamps and desktop launcher, along with a few small utilities: the main-thread check, network
 * address texts and decimal rounding. Each test points the helpers at fresh folders from
 * TestEnv::NewTempFolder and overrides variables such as TMPDIR or the XDG_* ones through
 * TScopedEnv, so results depend only on what the test sets up. The temp-folder tests read
 * permission bits with ModeOf, which uses lstat, so a symlink reports its own mode and not its
 * target's. Debug mode and the INI TempFolder entry are process-wide, so the test that changes
 * them resets both at its end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <thread>

#include "QtPrinters.h"
#include "TestEnv.h"
#include "support/DebugLog.h"
#include "support/DesktopShortcut.h"
#include "support/FileVersion.h"
#include "support/IniFile.h"
#include "support/MainThread.h"
#include "support/NetworkIdentity.h"
#include "support/ProgramInfo.h"
#include "support/RoundDecimals.h"
#include "support/SettingsKeys.h"
#include "support/TempFolder.h"

namespace {
// Sets an environment variable for one test and puts the old value back.
class TScopedEnv {
 public:
  // Records whether the variable existed before overwriting it, so the destructor can tell an
  // unset variable from one that was set to an empty value.
  TScopedEnv(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
    old_ = qgetenv(name);
    // QFile::encodeName converts the path to the local 8-bit file-name encoding, the form the
    // environment holds.
    qputenv(name, QFile::encodeName(value));
  }
  // Unsets the variable when it was absent before, so later tests see the original environment and
  // not an empty value.
  ~TScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// Keeps only the permission bits (mask 0777) and drops the file-type bits; if lstat fails, the
// zero-initialised struct gives 0.
mode_t ModeOf(const QString& path) {
  struct stat st {};
  lstat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 0777;
}

// ASSERT_TRUE inside a void helper returns only from the helper, so a failed write is reported but
// the calling test goes on.
void WriteIniTempFolder(const QString& folder) {
  ASSERT_TRUE(
      TIniFile(GetIniFileName()).WriteString(QStringLiteral("DEBUG"), QStringLiteral("TempFolder"), folder));
}
}  // namespace

// The program folder sits two levels below TMPDIR, as base/per-user folder/program folder; the
// expected parent is base's canonical path, so the helper must return a resolved path.
TEST(TempFolder, PrivatePerUserFolderHoldsProductAndMajor) {
  const QString base = TestEnv::NewTempFolder(QStringLiteral("tmp"));
  TScopedEnv tmp("TMPDIR", base);
  const QString folder = GetProgramTempFolder();
  const QString userFolder = QFileInfo(folder).absolutePath();
  EXPECT_EQ(QFileInfo(userFolder).absolutePath(), QFileInfo(base).canonicalFilePath());
  EXPECT_EQ(QFileInfo(folder).fileName(), QStringLiteral("CLARIGOS1"));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // Only the per-user folder is checked for 0700, which shuts out other users from listing or
  // entering it.
  EXPECT_EQ(ModeOf(userFolder), 0700u);
  // The path form is the same folder with one trailing slash, so a file name can be appended
  // directly.
  EXPECT_EQ(GetProgramTempPath(), folder + u'/');
}

TEST(TempFolder, LoosePermissionsOfOurOwnFolderAreTightened) {
  const QString base = TestEnv::NewTempFolder(QStringLiteral("tmp"));
  TScopedEnv tmp("TMPDIR", base);
  const QString userFolder = QFileInfo(GetProgramTempFolder()).absolutePath();
  // Loosens the folder to 0777 after it was created; the second call must notice this and set 0700
  // again instead of accepting the existing folder as it is.
  chmod(QFile::encodeName(userFolder).constData(), 0777);
  GetProgramTempFolder();
  EXPECT_EQ(ModeOf(userFolder), 0700u);
}

// TMPDIR and XDG_CACHE_HOME both point at fresh folders, so the fallback location is known once
// the planted link is refused.
TEST(TempFolder, PlantedLinkIsNotFollowed) {
  const QString base = TestEnv::NewTempFolder(QStringLiteral("tmp"));
  const QString elsewhere = TestEnv::NewTempFolder(QStringLiteral("trap"));
  const QString cache = TestEnv::NewTempFolder(QStringLiteral("cache"));
  TScopedEnv tmp("TMPDIR", base);
  TScopedEnv xdg("XDG_CACHE_HOME", cache);
  // Takes the per-user folder's path, deletes that folder and puts a symlink to an unrelated
  // folder in its place.
  const QString planted = QFileInfo(QFileInfo(GetProgramTempFolder()).absolutePath()).filePath();
  QDir(planted).removeRecursively();
  ASSERT_TRUE(QFile::link(elsewhere, planted));

  // The helper must not write through the link: the result lies under the cache folder and the
  // link's target stays empty.
  const QString folder = GetProgramTempFolder();
  EXPECT_FALSE(folder.startsWith(planted)) << folder.toStdString();
  // Both the resolved and the unresolved spelling of the cache path are accepted.
  EXPECT_TRUE(folder.startsWith(QFileInfo(cache).canonicalFilePath()) || folder.startsWith(cache))
      << folder.toStdString();
  EXPECT_TRUE(QDir(elsewhere).isEmpty());
  EXPECT_EQ(ModeOf(QFileInfo(folder).absolutePath()), 0700u);
}

// The INI entry DEBUG/TempFolder is used only while debug mode is on and only if that folder
// exists; in every other case the TMPDIR-based folder is returned.
TEST(TempFolder, DeveloperFolderOnlyInDebugMode) {
  const QString base = TestEnv::NewTempFolder(QStringLiteral("tmp"));
  const QString developer = TestEnv::NewTempFolder(QStringLiteral("dev"));
  TScopedEnv tmp("TMPDIR", base);
  WriteIniTempFolder(developer);
  SetDebugMode(false);
  EXPECT_TRUE(GetProgramTempFolder().startsWith(QFileInfo(base).canonicalFilePath()));
  SetDebugMode(true);
  EXPECT_TRUE(GetProgramTempFolder().startsWith(developer));
  WriteIniTempFolder(developer + QStringLiteral("/no-existe"));
  EXPECT_TRUE(GetProgramTempFolder().startsWith(QFileInfo(base).canonicalFilePath()));
  SetDebugMode(false);
  // Clears the INI entry, with debug mode already off, so later tests in the same process start
  // from the defaults.
  WriteIniTempFolder(QString());
}

TEST(SettingsKeys, RelativeKeys) {
  // The flag chooses between the plain key and the one with the major version appended; form keys
  // go under the plain key's CONFVISUAL branch.
  EXPECT_EQ(GetSettingsKey(false), QStringLiteral("MOVAK/CLARIGOS"));
  EXPECT_EQ(GetSettingsKey(true), QStringLiteral("MOVAK/CLARIGOS1"));
  EXPECT_EQ(GetFormSettingsKey(QStringLiteral("TfrmClarigos")),
            QStringLiteral("MOVAK/CLARIGOS/CONFVISUAL/TfrmClarigos"));
}

TEST(SettingsKeys, UserSettingsRoundTrip) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("settings"));
  // Redirects native user-scope settings into a temp folder, so the round trip does not touch the
  // real user's settings.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
  {
    // This settings object is destroyed at the closing brace, which writes the value out before a
    // second object reads it back.
    auto settings = OpenUserSettings();
    settings->setValue(GetFormSettingsKey(QStringLiteral("TFrmPrueba")) + QStringLiteral("/vista"), 42);
  }
  auto settings = OpenUserSettings();
  EXPECT_EQ(settings->value(QStringLiteral("MOVAK/CLARIGOS/CONFVISUAL/TFrmPrueba/vista")).toInt(), 42);
  EXPECT_TRUE(settings->fileName().startsWith(folder));
}

TEST(FileVersion, OwnExecutableCarriesTheBuildVersion) {
  EXPECT_EQ(GetFileVersion(QCoreApplication::applicationFilePath()), GetProgramVersion());
  // The version has four dot-separated parts, so exactly three dots.
  EXPECT_EQ(GetProgramVersion().count(u'.'), 3);

  const QString folder = TestEnv::NewTempFolder(QStringLiteral("ver"));
  // Stamps are assembled at run time so that this test binary does not carry them itself.
  const QByteArray marker = QByteArray("CLARIGOS-FILE") + "-VERSION:";
  // Each case pairs a file content with the version expected from it: plain text and an empty file
  // have no marker; a marker followed by text that is not a version gives nothing; a marker with
  // nothing before its NUL is skipped, and the scan goes on to a later marker holding 2.3.4.5.
  struct Case {
    const char* name;
    QByteArray content;
    const char* expected;
  } cases[] = {
      {"texto.txt", "solo texto", ""},
      {"vacio.bin", "", ""},
      {"falso.bin", "xx " + marker + "uno" + QByteArray(1, '\0'), ""},
      {"copia.bin", marker + QByteArray(1, '\0') + marker + "2.3.4.5" + QByteArray(1, '\0'), "2.3.4.5"},
  };
  for (const Case& c : cases) {
    QFile file(folder + u'/' + QString::fromUtf8(c.name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    EXPECT_EQ(GetFileVersion(file.fileName()), QString::fromUtf8(c.expected)) << c.name;
  }
  // A missing file gives an empty string rather than an error.
  EXPECT_EQ(GetFileVersion(folder + QStringLiteral("/no-existe")), QString());
}

TEST(MainThread, OnlyTheApplicationsThreadIsTheMainThread) {
  EXPECT_TRUE(IsMainThread());
  // Starts as true, so the check below also fails if the worker never assigns it.
  bool workerSawMain = true;
  std::thread worker([&] { workerSawMain = IsMainThread(); });
  worker.join();
  EXPECT_FALSE(workerSawMain);
}

// Each value has an accepted fallback: the IP is a dotted quad or kPCIPErrorText, and the MAC is
// empty or six uppercase hex pairs joined by hyphens that are not all zero.
TEST(NetworkIdentity, AddressTexts) {
  const QString ip = GetPCIP();
  const QRegularExpression dotted(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){3}$"));
  EXPECT_TRUE(dotted.match(ip).hasMatch() || ip == QString::fromLatin1(kPCIPErrorText)) << ip.toStdString();
  const QString mac = GetMACAddress();
  const QRegularExpression pairs(QStringLiteral("^[0-9A-F]{2}(-[0-9A-F]{2}){5}$"));
  EXPECT_TRUE(mac.isEmpty() || (pairs.match(mac).hasMatch() && mac != QStringLiteral("00-00-00-00-00-00")))
      << mac.toStdString();
}

// Halves round toward positive infinity: 2.25 gives 2.3, but -1.25 gives -1.2 and not -1.3; 12.95,
// which a double cannot hold exactly, still gives 13.0.
TEST(RoundDecimals, HalvesGoUp) {
  struct Case {
    int digits;
    double value;
    double expected;
  } cases[] = {{1, 2.25, 2.3},     {1, 0.04, 0.0},   {0, 2.5, 3.0},
               {2, 3.14159, 3.14}, {1, 12.95, 13.0}, {1, -1.25, -1.2}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundDecimals(c.digits, c.value), c.expected) << c.value;
}

// Writes a user-dirs.dirs naming a custom desktop under XDG_CONFIG_HOME, so GetDesktopFolder must
// read that file rather than assume a default folder.
TEST(DesktopShortcut, LauncherIsWrittenOnceAndNeverOverwritten) {
  const QString config = TestEnv::NewTempFolder(QStringLiteral("config"));
  const QString desktop = TestEnv::NewTempFolder(QStringLiteral("Escritorio"));
  QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_DESKTOP_DIR=\"" + QFile::encodeName(desktop) + "\"\n");
  dirs.close();
  TScopedEnv xdg("XDG_CONFIG_HOME", config);
  ASSERT_EQ(GetDesktopFolder(), desktop + u'/');

  // The program's folder name holds a space, which is why the Exec line must quote the path.
  const QString program =
      TestEnv::NewTempFolder(QStringLiteral("Mis Programas")) + QStringLiteral("/clarigos");
  EXPECT_TRUE(CreateDesktopShortcut(program));
  QFile launcher(desktop + QStringLiteral("/clarigos.desktop"));
  ASSERT_TRUE(launcher.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(launcher.readAll());
  launcher.close();
  EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"") + program + u'"')) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Path=") + QFileInfo(program).absolutePath()));
  // The launcher must be executable by its owner.
  EXPECT_TRUE(launcher.permissions() & QFileDevice::ExeOwner);

  // Replaces the launcher's content; the second call then returns false and leaves that content as
  // it is.
  ASSERT_TRUE(launcher.open(QIODevice::WriteOnly | QIODevice::Truncate));
  launcher.write("propio del usuario");
  launcher.close();
  EXPECT_FALSE(CreateDesktopShortcut(program));
  ASSERT_TRUE(launcher.open(QIODevice::ReadOnly));
  EXPECT_EQ(launcher.readAll(), QByteArray("propio del usuario"));
}

// Executables in /usr/bin or /usr/local/bin keep their files in the program's folder under
// XDG_DATA_HOME, which the call creates; a folder outside those, such as /srv/clarigos/bin, is its
// own home.
TEST(HomeFolder, AnInstalledProgramKeepsItsFilesInTheUsersDataFolder) {
  const QString data = TestEnv::NewTempFolder(QStringLiteral("xdg-data"));
  TScopedEnv xdg("XDG_DATA_HOME", data);
  EXPECT_EQ(HomeOfExecutableFolder(QStringLiteral("/usr/bin")), data + QStringLiteral("/clarigos/"));
  EXPECT_EQ(HomeOfExecutableFolder(QStringLiteral("/usr/local/bin")), data + QStringLiteral("/clarigos/"));
  EXPECT_TRUE(QFileInfo(data + QStringLiteral("/clarigos")).isDir());
  EXPECT_EQ(HomeOfExecutableFolder(QStringLiteral("/srv/clarigos/bin")),
            QStringLiteral("/srv/clarigos/bin/"));

  // A package unpacked somewhere else keeps the rule; a build folder of one's own is its own home.
  const QString unpacked = TestEnv::NewTempFolder(QStringLiteral("raiz")) + QStringLiteral("/usr/bin");
  ASSERT_TRUE(QDir().mkpath(unpacked));
  // A usr/bin tail under any other root still counts as installed, so this root/usr/bin gives the
  // data folder.
  EXPECT_EQ(HomeOfExecutableFolder(unpacked), data + QStringLiteral("/clarigos/"));
  const QString build = TestEnv::NewTempFolder(QStringLiteral("build")) + QStringLiteral("/bin");
  ASSERT_TRUE(QDir().mkpath(build));
  EXPECT_EQ(HomeOfExecutableFolder(build), build + u'/');

  // A folder the user may not write in (root may write anywhere, so this part needs another user).
  QFile::setPermissions(build, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  // The check runs only when the chmod actually denies writing, which it does not when the tests
  // run as root.
  if (!QFileInfo(build).isWritable()) {
    EXPECT_EQ(HomeOfExecutableFolder(build), data + QStringLiteral("/clarigos/"));
  }
  // Gives the owner's write bit back to the build folder.
  QFile::setPermissions(build, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
