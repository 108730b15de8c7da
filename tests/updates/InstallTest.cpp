// Installing files: backups, atomic replacement, permissions, packages and every refusal.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "Make7z.h"
#include "QtPrinters.h"
#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "UpdatesFixture.h"
#include "support/DesktopShortcut.h"
#include "support/FileVersion.h"
#include "support/InstalledVersions.h"
#include "support/ProgramInfo.h"
#include "support/TempFolder.h"
#include "updates/mvkActualizaciones.h"

namespace {
// Lists every entry of a folder, hidden ones included and "." and ".." left out, sorted by name.
// Comparing two listings therefore also catches dot-files left beside an installed file, such as a
// half-written ".NAME.<pid>.nuevo".
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A catalogue record read back the way the client reads it, already decided by IsUpdateNeeded.
TArchivoActualizacion Offered(const nlohmann::json& record) {
  // The record is turned into JSON with Catalogo and read back by the same parser the client uses.
  // The test expects exactly one file out of it.
  TArchivosActualizacion files;
  EXPECT_TRUE(ExtraerArchivosDeJSON(Catalogo({record}), files));
  EXPECT_EQ(files.size(), 1u);
  // The result is ignored, but the call is still needed: it fills in fields of the record, such as
  // VersionLocal, that the later steps and checks read.
  IsUpdateNeeded(files[0]);
  return files[0];
}

TArchivoActualizacion Process(const nlohmann::json& record) {
  TArchivoActualizacion file = Offered(record);
  // Each call gets a fresh working folder, so one processing run never sees what another
  // downloaded.
  ProcessUpdateFile(file, TestEnv::NewTempFolder(QStringLiteral("trabajo")));
  return file;
}
}  // namespace

TEST_F(UpdatesTest, InstallingKeepsTheOldFileAsBackupAndItsPermissions) {
  // The source lives in a temp folder of its own, apart from the home folder, whose listing is
  // checked below.
  const QString source = TestEnv::NewTempFolder() + QStringLiteral("/nuevo");
  WriteFile(source, "#!/bin/sh\necho nuevo\n");
  // The new file is owner read/write only. The check below expects the installed file to keep the
  // old file's executable bits instead.
  QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
  const QString target = home_ + QStringLiteral("/bin/clarigos-tool");
  WriteFile(target, "#!/bin/sh\necho viejo\n");
  const QFileDevice::Permissions executable =
      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
  QFile::setPermissions(target, executable);

  ASSERT_TRUE(InstallFile(source, target));
  EXPECT_EQ(ReadFile(target), "#!/bin/sh\necho nuevo\n");
  EXPECT_EQ(QFile::permissions(target) & 0x7077, executable & 0x7077);  // the executable stays executable
  // The backup folder is made beside the target, and the old file goes into it as "<name>.old".
  const QString backups = home_ + QStringLiteral("/bin/Versiones_Anteriores");
  EXPECT_EQ(Entries(backups), QStringList{QStringLiteral("clarigos-tool.old")});
  EXPECT_EQ(ReadFile(backups + QStringLiteral("/clarigos-tool.old")), "#!/bin/sh\necho viejo\n");
  // Only the backup folder and the installed file remain in bin, so no temporary copy is left
  // behind.
  EXPECT_EQ(Entries(home_ + QStringLiteral("/bin")),
            (QStringList{QStringLiteral("Versiones_Anteriores"), QStringLiteral("clarigos-tool")}));

  // A new file takes the permissions of what is installed; an older backup of the same name is replaced.
  WriteFile(source, "tercera");
  // The second install backs up the first install's content ("nuevo") under the same .old name,
  // replacing the earlier backup.
  ASSERT_TRUE(InstallFile(source, target));
  EXPECT_EQ(ReadFile(backups + QStringLiteral("/clarigos-tool.old")), "#!/bin/sh\necho nuevo\n");
  // The target folders do not exist yet; the install has to create "nueva/carpeta" first.
  ASSERT_TRUE(InstallFile(source, home_ + QStringLiteral("/nueva/carpeta/dato.txt")));
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/nueva/carpeta/dato.txt")), "tercera");
}

TEST_F(UpdatesTest, BackupNamesCarryTheInstalledVersion) {
  const QString source = TestEnv::NewTempFolder() + QStringLiteral("/Reportes.exe");
  WriteFile(source, "46");
  const QString target = home_ + QStringLiteral("/Reportes.exe");
  WriteFile(target, "45");
  ASSERT_TRUE(RecordInstalledVersion(target, QStringLiteral("1.6.14.45")));
  ASSERT_TRUE(InstallFile(source, target));
  EXPECT_EQ(Entries(home_ + QStringLiteral("/Versiones_Anteriores")),
            QStringList{QStringLiteral("Reportes_1_6_14_45.exe.old")});
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/Versiones_Anteriores/Reportes_1_6_14_45.exe.old")), "45");
}

TEST_F(UpdatesTest, AFailingInstallLeavesTheOldFileWhereItWas) {
  const QString source = TestEnv::NewTempFolder() + QStringLiteral("/nuevo.dll");
  WriteFile(source, "nuevo");
  // The cases run in order and share the source. The first deletes it, and the second writes it
  // again, which the third also relies on.
  const struct {
    const char* label;
    std::function<QString()> prepare;  // returns the target
  } cases[] = {
      {"the new file cannot be read",
       [&] {
         QFile::remove(source);
         WriteFile(home_ + QStringLiteral("/uno/lib.dll"), "viejo");
         return home_ + QStringLiteral("/uno/lib.dll");
       }},
      {"the backup folder cannot be made",
       [&] {
         WriteFile(source, "nuevo");
         // A plain file named like the backup folder blocks making that folder.
         WriteFile(home_ + QStringLiteral("/dos/Versiones_Anteriores"), "un archivo, no una carpeta");
         WriteFile(home_ + QStringLiteral("/dos/lib.dll"), "viejo");
         return home_ + QStringLiteral("/dos/lib.dll");
       }},
      {"the new file cannot take the old one's place",
       [&] {
         // The target is a non-empty folder, so nothing can be renamed over it.
         QDir().mkpath(home_ + QStringLiteral("/tres/lib.dll/contenido"));  // a folder stands in the way
         return home_ + QStringLiteral("/tres/lib.dll");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QString target = c.prepare();
    const QString folder = QFileInfo(target).absolutePath();
    const QStringList before = Entries(folder);
    // The content is taken before the attempt and compared after it, to show the old file was left
    // as it was.
    const QByteArray old = ReadFile(target);
    EXPECT_FALSE(InstallFile(source, target));
    EXPECT_EQ(ReadFile(target), old);
    // No temporary ".nuevo" copy may survive a failed install.
    for (const QString& name : Entries(folder))
      EXPECT_FALSE(name.endsWith(QLatin1String(".nuevo"))) << name.toStdString();
    // The folder listing must be unchanged, unless a backup folder is present after the attempt.
    EXPECT_TRUE(before == Entries(folder) ||
                Entries(folder).contains(QStringLiteral("Versiones_Anteriores")));
  }
  // Failures are written to the day's log under the function's name.
  EXPECT_TRUE(TodaysLog().contains(QStringLiteral("mvkActualizaciones.InstallFile(")));
}

TEST_F(UpdatesTest, ADownloadIsInstalledUnderItsNameWithoutTheQueryAndRecordedWithItsVersion) {
  // The file is served under a path without the query. The catalogue's address adds a query that
  // must not end up in the installed name.
  Server().Put(QStringLiteral("descargas/clarigos-split"), "splitter 2");
  const nlohmann::json record =
      Registro(QStringLiteral("clarigos-split"), QStringLiteral("1.0.0.2"),
               Server().URL(QStringLiteral("descargas/clarigos-split?token=abc&v=2")));
  // Registro takes the file name, the version and the address. Process downloads the file and
  // installs it into the home folder.
  const TArchivoActualizacion file = Process(record);
  EXPECT_EQ(file.Errores, "");
  const QString installed = home_ + QStringLiteral("/clarigos-split");
  EXPECT_EQ(ReadFile(installed), "splitter 2");
  // The catalogue version is recorded for the installed file, and that record is what makes it
  // current later.
  EXPECT_EQ(GetFileVersion(installed), "1.0.0.2");
  EXPECT_TRUE(file.Ubicacion.endsWith(QLatin1String("/clarigos-split")));
  // Ubicacion points into the working folder, and that download is removed once it is installed.
  EXPECT_FALSE(QFile::exists(file.Ubicacion));  // the downloaded copy is gone
  // Without "%CREAR_SHORTCUT%" in "extra", no desktop launcher is made.
  EXPECT_FALSE(QFile::exists(GetDesktopFolder() + QStringLiteral("clarigos-split.desktop")));
  // Now current: not offered again.
  TArchivoActualizacion again = Offered(record);
  // After installing, reading the catalogue again reports the recorded version as the local one,
  // so IsUpdateNeeded turns it down.
  EXPECT_EQ(again.VersionLocal, "1.0.0.2");
  EXPECT_FALSE(IsUpdateNeeded(again));
}

TEST_F(UpdatesTest, TheCatalogueChecksumMustMatchTheDownload) {
  const QString url = Server().Put(QStringLiteral("con-huella.dat"), "contenido correcto");
  nlohmann::json record = Registro(QStringLiteral("con-huella.dat"), QStringLiteral("2.0"), url);
  WriteFile(home_ + QStringLiteral("/con-huella.dat"), "anterior");
  // This is a checksum of the right length that is not the download's hash, so the file must be
  // rejected.
  record["sha256"] = std::string(64, '0');
  TArchivoActualizacion file = Process(record);
  // The error line names the address the file came from and mentions SHA-256.
  EXPECT_TRUE(file.Errores.startsWith(QStringLiteral("- El archivo descargado de \"") + url + u'"'))
      << file.Errores.toStdString();
  EXPECT_TRUE(file.Errores.contains(QStringLiteral("sha-256"), Qt::CaseInsensitive));
  // A rejected download changes nothing: the old content stays, and no backup folder is made.
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/con-huella.dat")), "anterior");
  EXPECT_FALSE(QDir(home_ + QStringLiteral("/Versiones_Anteriores")).exists());

  // Upper or lower case hex alike.
  record["sha256"] = QCryptographicHash::hash("contenido correcto", QCryptographicHash::Sha256)
                         .toHex()
                         .toUpper()
                         .toStdString();
  record["extra"] = "%CREAR_SHORTCUT%";  // a single file asks for its launcher too
  file = Process(record);
  EXPECT_EQ(file.Errores, "");
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/con-huella.dat")), "contenido correcto");
  EXPECT_TRUE(QFile::exists(GetDesktopFolder() + QStringLiteral("con-huella.dat.desktop")));
}

// Every refusal must happen before any request reaches the server, and must leave exactly one
// error line.
TEST_F(UpdatesTest, EveryRefusalLeavesItsLineAndInstallsNothing) {
  const QString url = Server().Put(QStringLiteral("rechazo.dat"), "no debe instalarse");
  const QString port = QString::number(Server().Port());
  const struct {
    const char* label;
    QString ubicacion;
    QString destino;
    QString expected;  // start of the error line
  } cases[] = {
      {"no file name", Server().URL(QStringLiteral("descargas/?archivo=rechazo.dat")),
       QStringLiteral("%EXE_DIR%/"), QStringLiteral("- No se pudo descargar el archivo \"")},
      {"dot-dot name", Server().URL(QStringLiteral("..")), QStringLiteral("%EXE_DIR%/"),
       QStringLiteral("- No se pudo descargar el archivo \"")},
      {"destination elsewhere", url, QStringLiteral("/tmp/clarigos-ajeno/"),
       QStringLiteral("- El destino \"/tmp/clarigos-ajeno/\"")},
      {"destination climbing out", url, QStringLiteral("%EXE_DIR%/../"), QStringLiteral("- El destino \"")},
      {"download over http", QStringLiteral("http://localhost:") + port + QStringLiteral("/rechazo.dat"),
       QStringLiteral("%EXE_DIR%/"), QStringLiteral("- No se pudo descargar el archivo \"http://localhost:")},
      {"download from another host",
       Server().BaseURL(QStringLiteral("127.0.0.1")) + QStringLiteral("rechazo.dat"),
       QStringLiteral("%EXE_DIR%/"),
       QStringLiteral("- No se pudo descargar el archivo \"https://127.0.0.1:")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const int before = Server().Requests().size();
    const TArchivoActualizacion file =
        Process(Registro(QStringLiteral("rechazo.dat"), QStringLiteral("1.0"), c.ubicacion, c.destino));
    EXPECT_TRUE(file.Errores.startsWith(c.expected)) << file.Errores.toStdString();
    EXPECT_FALSE(file.Errores.contains(u'\n'));  // one line
    // The user reads a sentence, so the internal name of the refusal must not leak into it.
    EXPECT_FALSE(file.Errores.contains(QStringLiteral("erefusedurl"), Qt::CaseInsensitive))
        << "a person reads the sentence, never the name of a class: " << file.Errores.toStdString();
    // The server's request count is unchanged, so no refused address was ever requested.
    EXPECT_EQ(Server().Requests().size(), before);
    EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/rechazo.dat")));
  }
  EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/clarigos-ajeno/rechazo.dat")));
  // Nothing may land one level above the home folder.
  EXPECT_FALSE(QFileInfo::exists(home_ + QStringLiteral("/../rechazo.dat")));
}

TEST_F(UpdatesTest, FailedDownloadsAndInstallsAreReportedWithTheirMessages) {
  // This address is not served, so the download gets an HTTP error.
  const QString missing = Server().URL(QStringLiteral("no-existe.dat"));
  TArchivoActualizacion file =
      Process(Registro(QStringLiteral("no-existe.dat"), QStringLiteral("1"), missing));
  // The message names the address and where it was to be saved, then ends with ")." after the
  // reason in brackets.
  EXPECT_TRUE(file.Errores.startsWith(QStringLiteral("- No se pudo descargar el archivo \"") + missing +
                                      QStringLiteral("\" en \"")))
      << file.Errores.toStdString();
  EXPECT_TRUE(file.Errores.endsWith(QLatin1String(").")));
  // The HTTP error's internal class name must not show in the user's message.
  EXPECT_FALSE(file.Errores.contains(QStringLiteral("ehttpprotocolerror"), Qt::CaseInsensitive))
      << file.Errores.toStdString();

  const QString url = Server().Put(QStringLiteral("ocupado.dat"), "nuevo");
  // A folder sits where the file should go, so the download succeeds but the copy fails.
  QDir().mkpath(home_ + QStringLiteral("/ocupado.dat/dentro"));  // a folder where the file goes
  file = Process(Registro(QStringLiteral("ocupado.dat"), QStringLiteral("1"), url));
  // The whole error is this exact line, and the folder in the way is left untouched.
  EXPECT_EQ(file.Errores, QStringLiteral("- No se pudo copiar el archivo a \"") + home_ +
                              QStringLiteral("/ocupado.dat\"."));
  EXPECT_TRUE(QFileInfo(home_ + QStringLiteral("/ocupado.dat/dentro")).isDir());
}

TEST_F(UpdatesTest, APackageInstallsItsFilesWithTheirFoldersAndTheLauncher) {
  // Each entry is name, content, type and mode, with types from libarchive. Mode 0755 on
  // "clarigos" is why it must come out executable.
  QFile package(Make7z(QStringLiteral("clarigos-1.0.0.2.7z"),
                       {{QStringLiteral("clarigos"), "#!/bin/sh\necho 2\n", AE_IFREG, 0755},
                        {QStringLiteral("plugins"), {}, AE_IFDIR, 0755},
                        {QStringLiteral("plugins/extra.so"), "biblioteca", AE_IFREG, 0644}}));
  ASSERT_TRUE(package.open(QIODevice::ReadOnly));
  const QString url = Server().Put(QStringLiteral("paquetes/clarigos-1.0.0.2.7z"), package.readAll());
  // A file already present in a subfolder gets its backup in that subfolder's own
  // Versiones_Anteriores.
  WriteFile(home_ + QStringLiteral("/plugins/extra.so"), "anterior");
  nlohmann::json record = Registro(QStringLiteral("clarigos"), QStringLiteral("1.0.0.2"), url);
  // The flag is read regardless of case and surrounding spaces.
  record["extra"] = " %crear_shortcut% ";
  const TArchivoActualizacion file = Process(record);
  EXPECT_EQ(file.Errores, "");
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/clarigos")), "#!/bin/sh\necho 2\n");
  EXPECT_TRUE(QFileInfo(home_ + QStringLiteral("/clarigos")).isExecutable());
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/plugins/extra.so")), "biblioteca");
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/plugins/Versiones_Anteriores/extra.so.old")), "anterior");
  // Every file of the package is recorded with the catalogue record's version, not only the main
  // one.
  EXPECT_EQ(GetFileVersion(home_ + QStringLiteral("/clarigos")), "1.0.0.2");
  EXPECT_EQ(GetFileVersion(home_ + QStringLiteral("/plugins/extra.so")), "1.0.0.2");
  // The launcher is made for the package's main file only.
  const QString launcher = GetDesktopFolder() + QStringLiteral("clarigos.desktop");
  // The launcher runs the installed main file, with its path in double quotes.
  EXPECT_TRUE(ReadFile(launcher).contains("Exec=\"" + (home_ + QStringLiteral("/clarigos")).toUtf8() + '"'));
  EXPECT_FALSE(QFile::exists(GetDesktopFolder() + QStringLiteral("extra.so.desktop")));
  // Nothing of the package is left in the working folder.
  EXPECT_EQ(Entries(QFileInfo(file.Ubicacion).absolutePath()), QStringList{});
}

// An installed program (its executables in a package's usr/bin, the home folder elsewhere): its own
// executables are put neither in the home folder nor over the package's files; the reason tells to
// install the package. The package's data files still go to the home folder.
TEST_F(UpdatesTest, AnInstalledProgramsExecutablesAreRefusedAndItsDataFilesInstalled) {
  // The running program's folder is made to look like an installed package's usr/bin, while the
  // home folder is elsewhere.
  const QString bin = TestEnv::NewTempFolder(QStringLiteral("paquete")) + QStringLiteral("/usr/bin");
  QDir().mkpath(bin);
  SetExecutableFolder(bin);
  const QString single = Server().Put(QStringLiteral("d/clarigos"), "#!/bin/sh\necho nuevo\n");
  TArchivoActualizacion file =
      Process(Registro(QStringLiteral("clarigos"), QStringLiteral("9.0.0.1"), single));
  // The single executable is refused with a line that names it and tells to install the package.
  EXPECT_TRUE(file.Errores.startsWith(QStringLiteral("- No se instala clarigos: ")))
      << file.Errores.toStdString();
  EXPECT_TRUE(file.Errores.endsWith(QString::fromUtf8("instale la nueva versión del paquete.")))
      << file.Errores.toStdString();
  EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/clarigos")));
  // It is written neither to the home folder nor into the package's bin.
  EXPECT_FALSE(QFile::exists(bin + QStringLiteral("/clarigos")));

  QFile package(Make7z(QStringLiteral("clarigos-9.0.0.1.7z"),
                       {{QStringLiteral("clarigos-cli"), "#!/bin/sh\necho cli\n", AE_IFREG, 0755},
                        {QStringLiteral("datos"), {}, AE_IFDIR, 0755},
                        {QStringLiteral("datos/tabla.dat"), "tabla", AE_IFREG, 0644}}));
  ASSERT_TRUE(package.open(QIODevice::ReadOnly));
  const QString url = Server().Put(QStringLiteral("paquetes/clarigos-9.0.0.1.7z"), package.readAll());
  file = Process(Registro(QStringLiteral("clarigos-cli"), QStringLiteral("9.0.0.1"), url));
  // A package with a refused executable still yields one error line, and its data file is
  // installed anyway.
  EXPECT_EQ(file.Errores.count(u'\n'), 0) << file.Errores.toStdString();
  EXPECT_TRUE(file.Errores.contains(QString::fromUtf8("instale la nueva versión del paquete")))
      << file.Errores.toStdString();
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/datos/tabla.dat")), "tabla");
  EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/clarigos-cli")));
  EXPECT_FALSE(QFile::exists(bin + QStringLiteral("/clarigos-cli")));
}

// The home folder set elsewhere (the home switch) while the executables' folder is the program's own:
// an executable goes beside the running one and is recorded there, never into the home folder.
TEST_F(UpdatesTest, WithTheHomeElsewhereTheExecutableGoesBesideTheRunningOne) {
  // The executables' folder is a separate temp folder that is not a usr/bin.
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("ejecutables"));
  SetExecutableFolder(folder);
  const QString url = Server().Put(QStringLiteral("d/clarigos-split"), "#!/bin/sh\necho split\n");
  const TArchivoActualizacion file =
      Process(Registro(QStringLiteral("clarigos-split"), QStringLiteral("9.0.0.2"), url));
  EXPECT_EQ(file.Errores, QString());
  EXPECT_EQ(ReadFile(folder + QStringLiteral("/clarigos-split")), "#!/bin/sh\necho split\n");
  EXPECT_EQ(GetFileVersion(folder + QStringLiteral("/clarigos-split")), "9.0.0.2");
  // The executable goes beside the running one, not into the home folder.
  EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/clarigos-split")));
  // Installed, it is not offered again.
  TArchivosActualizacion files;
  // The catalogue is parsed afresh so that the local version is looked up where the file was
  // installed.
  ASSERT_TRUE(ExtraerArchivosDeJSON(
      Catalogo({Registro(QStringLiteral("clarigos-split"), QStringLiteral("9.0.0.2"), url)}), files));
  EXPECT_FALSE(IsUpdateNeeded(files[0]));
}

TEST_F(UpdatesTest, APackageThatCannotBeUnpackedIsReportedAndInstallsNothing) {
  const struct {
    const char* label;
    QByteArray content;
    QString reason;
  } cases[] = {
      {"damaged", QByteArray::fromHex("377abcaf271c") + " no es un paquete", QString()},
      {"entry leaving the folder",
       [] {
         // The "../fuera.dat" entry would be extracted outside the target folder, so the whole
         // package is refused.
         QFile f(Make7z(QStringLiteral("malo.7z"),
                        {{QStringLiteral("bueno.dat"), "bien"}, {QStringLiteral("../fuera.dat"), "malo"}}));
         return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
       }(),
       QStringLiteral("quedaría fuera")},
      {"a file named twice",
       [] {
         // "Bueno.DAT" and "bueno.dat" differ only in case and count as the same file. The package
         // is refused as naming a file twice.
         QFile f(Make7z(QStringLiteral("malo.7z"), {{QStringLiteral("bueno.dat"), "uno"},
                                                    {QStringLiteral("sub/x.dat"), "x"},
                                                    {QStringLiteral("Bueno.DAT"), "dos"}}));
         return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
       }(),
       QStringLiteral("viene dos veces en el paquete")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QString url = Server().Put(QStringLiteral("malo.7z"), c.content);
    const TArchivoActualizacion file =
        Process(Registro(QStringLiteral("bueno.dat"), QStringLiteral("1"), url));
    EXPECT_TRUE(file.Errores.startsWith(QStringLiteral("- No fue posible extraer los archivos de \"")))
        << file.Errores.toStdString();
    EXPECT_TRUE(file.Errores.contains(c.reason)) << file.Errores.toStdString();
    // A refused package installs none of its files, not even the good ones that come before the
    // bad entry.
    EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/bueno.dat")));
    EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/sub/x.dat")));
    EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/../fuera.dat")));
  }
  // The failure shows up only in the file's error line; no message box is shown.
  EXPECT_TRUE(Recorder().messages.empty());  // reported in the list, not in a box of its own
}

TEST_F(UpdatesTest, InstallUpdatesWorksInAFolderOfItsOwnAndReportsEveryFile) {
  const QString good = Server().Put(QStringLiteral("bueno.dat"), "bueno");
  // The second record's address is not served, so its download fails while the first succeeds.
  TArchivosActualizacion approved{Offered(Registro(QStringLiteral("bueno.dat"), QStringLiteral("1"), good)),
                                  Offered(Registro(QStringLiteral("falta.dat"), QStringLiteral("1"),
                                                   Server().URL(QStringLiteral("falta.dat"))))};
  TArchivosActualizacion installed;
  // InstallUpdates fills "installed" with one result per approved file, in the same order and each
  // with its own errors.
  InstallUpdates(approved, installed);
  ASSERT_EQ(installed.size(), 2u);
  EXPECT_EQ(installed[0].Errores, "");
  EXPECT_FALSE(installed[1].Errores.isEmpty());
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/bueno.dat")), "bueno");
  // Ubicacion of an installed file points into the working folder. Its parent is the program's
  // temp folder, and the working folder is gone afterwards.
  const QFileInfo workingFolder(QFileInfo(installed[0].Ubicacion).absolutePath());
  EXPECT_TRUE(workingFolder.fileName().startsWith(QLatin1String("actualizacion-")));
  EXPECT_EQ(workingFolder.absolutePath(), GetProgramTempFolder());
  EXPECT_FALSE(workingFolder.exists());
}

// A backup folder that is a link would take whole copies of the program's files wherever it points: the
// install is refused and the old file stays.
TEST_F(UpdatesTest, ABackupFolderThatIsALinkIsRefused) {
  const QString source = TestEnv::NewTempFolder() + QStringLiteral("/lib.dll");
  WriteFile(source, "nuevo");
  const QString target = home_ + QStringLiteral("/lib.dll");
  WriteFile(target, "viejo");
  const QString elsewhere = TestEnv::NewTempFolder(QStringLiteral("fuera"));
  // Versiones_Anteriores is a symbolic link to another folder.
  ASSERT_TRUE(QFile::link(elsewhere, home_ + QStringLiteral("/Versiones_Anteriores")));
  EXPECT_FALSE(InstallFile(source, target));
  EXPECT_EQ(ReadFile(target), "viejo");
  // Nothing was copied through the link.
  EXPECT_TRUE(Entries(elsewhere).isEmpty());
  EXPECT_TRUE(TodaysLog().contains(QStringLiteral("es un enlace"))) << TodaysLog().toStdString();
}

// What installs killed outright leave (a half-copied ".NAME.<pid>.nuevo" beside the file, a download
// folder in the scratch folder) is removed by the next install once its process has ended; a running
// process's work is left alone.
TEST_F(UpdatesTest, LeftoversOfKilledInstallsAreSwept) {
  // Starting `true` and waiting for it to end gives the id of a process that has finished.
  QProcess ended;
  ended.start(QStringLiteral("true"), {});
  ASSERT_TRUE(ended.waitForStarted());
  const QString dead = QString::number(ended.processId());
  ASSERT_TRUE(ended.waitForFinished());
  // The test's own process id stands for a process that is still running.
  const QString alive = QString::number(QCoreApplication::applicationPid());
  WriteFile(home_ + QStringLiteral("/.lib.dll.") + dead + QStringLiteral(".nuevo"), "a medias");
  WriteFile(home_ + QStringLiteral("/.otro.dll.") + alive + QStringLiteral(".nuevo"), "en curso");
  const QString scratch = GetProgramTempPath();
  // A working folder is named "actualizacion-<pid>-<suffix>" in the program's scratch folder.
  WriteFile(scratch + QStringLiteral("actualizacion-") + dead + QStringLiteral("-AbCdEf/paquete.7z"),
            "grande");
  WriteFile(scratch + QStringLiteral("actualizacion-") + alive + QStringLiteral("-GhIjKl/paquete.7z"), "mio");

  const QString good = Server().Put(QStringLiteral("lib.dll"), "nuevo");
  TArchivosActualizacion installed;
  InstallUpdates({Offered(Registro(QStringLiteral("lib.dll"), QStringLiteral("1"), good))}, installed);
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_EQ(installed[0].Errores, "");
  EXPECT_EQ(ReadFile(home_ + QStringLiteral("/lib.dll")), "nuevo");
  // Only the ended process's leftovers are removed; the running one's stay.
  EXPECT_FALSE(QFile::exists(home_ + QStringLiteral("/.lib.dll.") + dead + QStringLiteral(".nuevo")));
  EXPECT_TRUE(QFile::exists(home_ + QStringLiteral("/.otro.dll.") + alive + QStringLiteral(".nuevo")));
  EXPECT_FALSE(
      QFileInfo::exists(scratch + QStringLiteral("actualizacion-") + dead + QStringLiteral("-AbCdEf")));
  EXPECT_TRUE(
      QFileInfo::exists(scratch + QStringLiteral("actualizacion-") + alive + QStringLiteral("-GhIjKl")));
  // The sweep keeps the running process's folder, so the test removes it itself.
  QDir(scratch + QStringLiteral("actualizacion-") + alive + QStringLiteral("-GhIjKl")).removeRecursively();
}
