// Reading the catalogue answer and deciding which files are needed, without the network.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>

#include "QtPrinters.h"
#include "TestEnv.h"
#include "UpdatesFixture.h"
#include "support/DebugLog.h"
#include "support/FileVersion.h"
#include "support/InstalledVersions.h"
#include "support/ProgramInfo.h"
#include "updates/UpdateSettings.h"
#include "updates/UpdateURL.h"
#include "updates/mvkActualizaciones.h"

TEST(Catalogue, EveryMemberOfARecordIsRead) {
  // The day flags mix integers, text and a boolean to show how each type is read.
  const QByteArray body = R"({"records": [{
      "programa": "CLARIGOS", "version": 1, "archivo": "clarigos", "versionarchivo": "1.6.14.46",
      "notas": "Corrección del año", "ubicacion": "https://h/clarigos", "destino": "%EXE_DIR%/",
      "extra": "%CREAR_SHORTCUT%", "fechaactualizacion": "2024-03-05 10:11:12",
      "sha256": "ABCDEF", "actlun": 1, "actmar": 0, "actmie": "1", "actjue": 2, "actvie": true,
      "actsab": "2"},
      {"archivo": "otro", "version": "7"}]})";
  TArchivosActualizacion files;
  ASSERT_TRUE(ExtraerArchivosDeJSON(body, files));
  ASSERT_EQ(files.size(), 2u);
  const TArchivoActualizacion& f = files[0];
  EXPECT_EQ(f.Programa, "CLARIGOS");
  EXPECT_EQ(f.Version, 1);
  EXPECT_EQ(f.Archivo, "clarigos");
  EXPECT_EQ(f.VersionArchivo, "1.6.14.46");
  EXPECT_EQ(f.Notas, QStringLiteral("Corrección del año"));
  EXPECT_EQ(f.Ubicacion, "https://h/clarigos");
  EXPECT_EQ(f.Destino, "%EXE_DIR%/");
  EXPECT_EQ(f.Extra, "%CREAR_SHORTCUT%");
  // A date with a time compares equal to the bare date, so the time of day is not kept.
  EXPECT_EQ(f.FechaActualizacion, TDateTime::FromDate(2024, 3, 5));
  // The hash is stored in lower case whatever case the catalogue sends.
  EXPECT_EQ(f.Sha256, "abcdef");
  // Only a flag that reads as the integer 1 allows its day; 2 does not.
  EXPECT_TRUE(f.ActLun);
  EXPECT_FALSE(f.ActMar);
  EXPECT_TRUE(f.ActMie);
  EXPECT_FALSE(f.ActJue);
  EXPECT_TRUE(f.ActVie);
  EXPECT_FALSE(f.ActSab);
  EXPECT_FALSE(f.ActDom);  // missing
  // Missing members give empty texts, version 0... and a version given as text is read as a number.
  EXPECT_EQ(files[1].Version, 7);
  // The second record lacks nearly every member, so it shows the defaults.
  EXPECT_EQ(files[1].Programa, "");
  // TDateTime(-1) is how an absent or unreadable date comes back, both for the catalogue date and
  // the local one.
  EXPECT_EQ(files[1].FechaActualizacion, TDateTime(-1));
  EXPECT_EQ(files[1].FechaLocal, TDateTime(-1));
}

TEST(Catalogue, DatesAreReadFromTheirFixedPlaces) {
  const struct {
    const char* text;
    TDateTime expected;
  } cases[] = {
      {"2024-03-05", TDateTime::FromDate(2024, 3, 5)},
      {"2024-12-31T23:59:59Z", TDateTime::FromDate(2024, 12, 31)},
      {"2024/02/29", TDateTime::FromDate(2024, 2, 29)},  // separators are not looked at
      {"2024-13-01", TDateTime(-1)},                     // month 13
      {"2023-02-29", TDateTime(-1)},
      {"2024-3-5", TDateTime(-1)},
      {"", TDateTime(-1)},
      {"ayer", TDateTime(-1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TArchivosActualizacion files;
    ASSERT_TRUE(ExtraerArchivosDeJSON(
        QByteArray::fromStdString(nlohmann::json{{"records", {{{"fechaactualizacion", c.text}}}}}.dump()),
        files));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].FechaActualizacion, c.expected);
  }
}

// Only an object with a "records" list is a catalogue (an empty list: no files). Anything else is an
// error, never "no updates".
TEST(Catalogue, OnlyAListOfRecordsIsACatalogueAndAMalformedRecordFails) {
  for (const char* body : {"", "no es json", "[1,2]", "{\"records\": 3}", "{\"otros\": []}",
                           "{\"records\": [{\"archivo\": \"a\"}, \"b\"]}"}) {
    SCOPED_TRACE(body);
    // The list starts with one record, so the test shows a failure also empties it rather than
    // leaving stale entries.
    TArchivosActualizacion files{TArchivoActualizacion{}};
    EXPECT_FALSE(ExtraerArchivosDeJSON(body, files));
    EXPECT_TRUE(files.empty());
  }
  TArchivosActualizacion files{TArchivoActualizacion{}};
  // An empty "records" list succeeds and likewise clears the earlier content.
  EXPECT_TRUE(ExtraerArchivosDeJSON("{\"records\": []}", files));
  EXPECT_TRUE(files.empty());
}

TEST_F(UpdatesTest, TheServerSettingComesFromTheIniAndIsEmptyByDefault) {
  // Clearing the setting makes the INI the source, and with no INI the answer is empty.
  SetUpdateServerURL(QString());
  EXPECT_EQ(UpdateServerURL(), "");
  WriteFile(GetIniFileName(), "[ACTUALIZACIONES]\nUpdateServerURL=https://actualizaciones.example/\n");
  EXPECT_EQ(UpdateServerURL(), "https://actualizaciones.example/");
  // A value set in code wins over the INI.
  SetUpdateServerURL(QStringLiteral("https://otro.example/"));
  EXPECT_EQ(UpdateServerURL(), "https://otro.example/");
  // The INI is removed so later tests start without a server setting.
  QFile::remove(GetIniFileName());
}

TEST_F(UpdatesTest, DestinationsResolveInsideTheProgramFolder) {
  EXPECT_EQ(ProgramFolder(), QDir(home_).absolutePath());
  // Destinations are resolved against the fixture's program folder.
  EXPECT_EQ(ResolveDestino(QStringLiteral("%EXE_DIR%/bin/")), home_ + QStringLiteral("/bin/"));
  // Backslashes are turned into forward slashes.
  EXPECT_EQ(ResolveDestino(QStringLiteral("%EXE_DIR%\\bin\\")), home_ + QStringLiteral("/bin/"));
  // An empty destination means the program folder itself, with a trailing slash.
  EXPECT_EQ(ResolveDestino(QString()), home_ + u'/');

  const QString outside = TestEnv::NewTempFolder(QStringLiteral("fuera"));
  // The link sits inside the program folder but leads out of it, so the check must follow links,
  // not compare text.
  ASSERT_TRUE(QFile::link(outside, home_ + QStringLiteral("/enlace")));
  const struct {
    QString path;
    bool inside;
  } cases[] = {
      {home_, true},
      {home_ + QStringLiteral("/"), true},
      {home_ + QStringLiteral("/nueva/sub/"), true},
      {home_ + QStringLiteral("/a/../b"), true},
      {home_ + QStringLiteral("/../fuera/"), false},
      {home_ + QStringLiteral("/nueva/../../"), false},
      {home_ + QStringLiteral("/enlace/archivo"), false},  // a link that leads out
      {home_ + QStringLiteral("-vecina/"), false},         // a sibling whose name starts alike
      {QStringLiteral("/usr/lib/"), false},
      {QStringLiteral("bin/"), false},  // relative: no telling where it would land
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    // Paths with ".." are judged after resolving them, and a bare textual prefix is not enough, as
    // the "-vecina" sibling shows.
    EXPECT_EQ(InsideProgramFolder(c.path), c.inside);
  }
}

TEST(DownloadName, TheQueryIsDroppedAndUnsafeNamesAreRefused) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"https://h/descargas/clarigos", "clarigos"},
      {"https://h/descargas/clarigos?token=1&v=2", "clarigos"},
      {"https://h/obtener.php?archivo=a/b.exe", "obtener.php"},
      {"https://h/paquete.7z", "paquete.7z"},
      {"https://h/descargas/", ""},
      {"https://h/descargas/?a=b", ""},
      {"https://h/..", ""},
      {"https://h/.", ""},
      {"https://h/..\\..\\x.exe", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    QString error;
    // The name is the last path segment before the query. An empty segment, "." or "..", or one
    // holding backslashes gives an empty name.
    EXPECT_EQ(DownloadFileName(QString::fromUtf8(c.url), error), QString::fromUtf8(c.name));
    // An error text is set exactly when no name comes back.
    EXPECT_EQ(error.isEmpty(), *c.name != '\0');
  }
}

TEST_F(UpdatesTest, InstalledVersionsAnswerOnlyForTheContentThatWasInstalled) {
  const QString file = home_ + QStringLiteral("/Reportes.exe");
  WriteFile(file, "versión 45");
  // A file with no recorded version has no version, whatever its content says.
  EXPECT_EQ(GetFileVersion(file), "");
  ASSERT_TRUE(RecordInstalledVersion(file, QStringLiteral("1.6.14.45")));
  EXPECT_EQ(GetFileVersion(file), "1.6.14.45");
  EXPECT_TRUE(QFile::exists(home_ + QStringLiteral("/Versiones_Instaladas.txt")));
  // New content breaks the match with what was recorded, so the version is no longer claimed.
  WriteFile(file, "copiado a mano");  // replaced by other means: no longer that version
  EXPECT_EQ(GetFileVersion(file), "");
  // The program's own executables answer with their built version.
  EXPECT_EQ(GetFileVersion(QCoreApplication::applicationFilePath()), GetProgramVersion());
}

TEST_F(UpdatesTest, VersionsAndDatesDecideWhichFilesAreNeeded) {
  const QString file = home_ + QStringLiteral("/Reportes.exe");
  const auto installAs = [&](const QString& version) {
    // Each install writes the version as the content, so every recorded copy differs from the
    // others.
    WriteFile(file, version.toUtf8());
    ASSERT_TRUE(RecordInstalledVersion(file, version));
  };
  const auto decide = [&](const QString& versionArchivo, TDateTime fecha = TDateTime(-1)) {
    TArchivoActualizacion f;
    f.Archivo = QStringLiteral("Reportes.exe");
    f.Destino = QStringLiteral("%EXE_DIR%/");
    f.VersionArchivo = versionArchivo;
    f.FechaActualizacion = fecha;
    const bool needed = IsUpdateNeeded(f);
    // IsUpdateNeeded also resolves Destino in place and fills the local version and date, which
    // the callers read from the returned copy.
    EXPECT_EQ(f.Destino, home_ + u'/');
    return std::make_pair(needed, f);
  };
  // No installed copy: needed by version, and by date even when the date could not be read.
  EXPECT_TRUE(decide(QStringLiteral("1.0")).first);
  EXPECT_TRUE(decide(QString(), TDateTime(-1)).first);
  // With no copy present, the local date stays unread.
  EXPECT_EQ(decide(QString()).second.FechaLocal, TDateTime(-1));

  installAs(QStringLiteral("1.6.14.45"));
  auto [needed, f] = decide(QStringLiteral("1.6.14.46"));
  EXPECT_TRUE(needed);
  EXPECT_EQ(f.VersionLocal, "1.6.14.45");
  // The local date is the copy's own time; it was written moments ago, so it falls within the last
  // two minutes.
  EXPECT_GT(f.FechaLocal, TDateTime::Now().AddSeconds(-120));
  EXPECT_FALSE(decide(QStringLiteral("1.6.14.45")).first);
  // Only a newer catalogue version is needed; equal and older are not.
  EXPECT_FALSE(decide(QStringLiteral("1.6.14.44")).first);
  installAs(QStringLiteral("1.6.14.45.1"));
  EXPECT_FALSE(decide(QStringLiteral("1.6.14.45")).first);  // extra parts are ignored

  // An installed copy without a version is offered every time while the catalogue gives one.
  WriteFile(file, "sin versión");
  EXPECT_TRUE(decide(QStringLiteral("1.0")).first);
  // Asked twice with the same answer, to show nothing is remembered between calls.
  EXPECT_TRUE(decide(QStringLiteral("1.0")).first);

  // Without a catalogue version, dates decide; an unreadable date (month 13) never beats a present copy.
  EXPECT_FALSE(decide(QString(), TDateTime::FromDate(2024, 3, 5)).first);
  EXPECT_TRUE(decide(QString(), TDateTime::Now().AddSeconds(86400 * 2)).first);
  EXPECT_FALSE(decide(QString(), TDateTime(-1)).first);
}

TEST_F(UpdatesTest, OnlyTodaysFlagAllowsAFileOutsideDebugMode) {
  TArchivosActualizacion files;
  nlohmann::json allowed = Registro(QStringLiteral("a"), QString(), QString());
  nlohmann::json flagTwo =
      Registro(QStringLiteral("b"), QString(), QString(), QStringLiteral("%EXE_DIR%/"), false);
  // TodaysFlag names the member for the current weekday, and the value 2 does not allow the day.
  flagTwo[TodaysFlag()] = 2;
  ASSERT_TRUE(ExtraerArchivosDeJSON(Catalogo({allowed, flagTwo}), files));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(MayInstallToday(files[0]));
  EXPECT_FALSE(MayInstallToday(files[1]));
  SetDebugMode(true);
  // Debug mode lets the file through whatever its flag says.
  EXPECT_TRUE(MayInstallToday(files[1]));
}
