// Asking the update server: the catalogue request, what is refused, and the download with its progress.
#include <curl/curl.h>
#include <sys/resource.h>

#include <QFile>
#include <csignal>

#include "QtPrinters.h"
#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "UpdatesFixture.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"
#include "support/Progress.h"
#include "updates/UpdateSettings.h"
#include "updates/mvkActualizaciones.h"
#include "updates/mvkWSGet.h"

namespace {
// Fetches url with a client that still accepts TLS 1.0 and 1.1, to show what an old server serves.
bool FetchWithOldTls(const QString& url) {
  // libcurl is used directly, because the updater's own client would refuse this server.
  CURL* curl = curl_easy_init();
  const QByteArray address = url.toUtf8();
  const QByteArray ca = QFile::encodeName(TestAuthority().caFile);
  curl_easy_setopt(curl, CURLOPT_URL, address.constData());
  curl_easy_setopt(curl, CURLOPT_CAINFO, ca.constData());
  curl_easy_setopt(
      curl, CURLOPT_SSLVERSION,
      static_cast<long>(CURL_SSLVERSION_TLSv1_0) | static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_1));
  // OpenSSL's security level 0 lets the old protocols and ciphers through.
  curl_easy_setopt(curl, CURLOPT_SSL_CIPHER_LIST, "DEFAULT:@SECLEVEL=0");
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t, size_t n, void*) { return n; });
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // The fetch counts only when the transfer succeeded and the server answered 200.
  return code == CURLE_OK && status == 200;
}

// Records what the download shows in the progress window.
struct TProgressRecord {
  QString caption;
  QStringList titles;
  // This holds the maxima from both AddBar and SetBarMax, so its last value is the final total.
  QList<int> maxima;
  QList<int> positions;
  int windowsOpened = 0;
  int windowsClosed = 0;
};

// Each view created adds to windowsOpened and each destroyed adds to windowsClosed, which shows
// whether the download opened and closed exactly one window.
class TRecordingProgressView : public TSilentProgressView {
 public:
  explicit TRecordingProgressView(TProgressRecord& record) : record_(record) { ++record_.windowsOpened; }
  ~TRecordingProgressView() override { ++record_.windowsClosed; }
  void SetCaption(const QString& caption) override { record_.caption = caption; }
  void AddBar(int max, const QString& title) override {
    record_.titles << title;
    record_.maxima << max;
  }
  void SetBarPosition(int, int position) override { record_.positions << position; }
  void SetBarMax(int, int max) override { record_.maxima << max; }

 private:
  TProgressRecord& record_;
};
}  // namespace

// With an empty program and version -1 the request names CLARIGOS and 1, as the expected request
// path shows.
TEST_F(UpdatesTest, TheCatalogueIsAskedForTheProgramAndTheSharedFiles) {
  Server().PutCatalogue(
      QStringLiteral("CLARIGOS"), 1,
      "\xEF\xBB\xBF" + Catalogo({Registro(QStringLiteral("clarigos"), QStringLiteral("1.0.0.2"),
                                          Server().URL(QStringLiteral("clarigos")))}));
  // These records have no version or address, yet they still parse into two files.
  Server().PutCatalogue(QStringLiteral("movak"), 0,
                        Catalogo({Registro(QStringLiteral("a.dat"), QString(), QString()),
                                  Registro(QStringLiteral("b.dat"), QString(), QString())}));
  TArchivosActualizacion files;
  QString error;
  // This call passes an error string, while the later calls leave it out.
  ASSERT_TRUE(GetUpdateCatalogue(QString(), -1, QString(), files, &error)) << error.toStdString();
  ASSERT_EQ(files.size(), 1u);  // the byte-order mark before the answer is dropped
  EXPECT_EQ(files[0].Archivo, "clarigos");
  EXPECT_EQ(Server().Requests().last(),
            "/api/actualizaciones/actualizaciones.php?programa=CLARIGOS&version=1&archivo=");
  ASSERT_TRUE(GetUpdateCatalogue(QStringLiteral("movak"), 0, QString(), files));
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(Server().Requests().last(),
            "/api/actualizaciones/actualizaciones.php?programa=movak&version=0&archivo=");
}

TEST_F(UpdatesTest, WithoutAServerNothingIsAsked) {
  Server().PutCatalogue(QStringLiteral("CLARIGOS"), 1,
                        Catalogo({Registro(QStringLiteral("clarigos"), QStringLiteral("9"), QString())}));
  // An empty server address means no catalogue: GetUpdates still succeeds with an empty list,
  // sends no request and writes no log line.
  SetUpdateServerURL(QString());
  const int before = Server().Requests().size();
  TArchivosActualizacion files;
  EXPECT_TRUE(GetUpdates(QString(), -1, files));
  EXPECT_TRUE(files.empty());
  EXPECT_EQ(Server().Requests().size(), before);
  EXPECT_FALSE(TodaysLog().contains(QStringLiteral("mvkWSGet")));
  // The same catalogue, once the server is set, is asked for and offers its file.
  SetUpdateServerURL(Server().BaseURL());
  EXPECT_TRUE(GetUpdates(QString(), -1, files));
  EXPECT_EQ(files.size(), 1u);
  EXPECT_EQ(Server().Requests().size(), before + 1);
}

TEST_F(UpdatesTest, DebugModeShowsTheAnswerAndTheError) {
  Server().Put(QStringLiteral("respuesta.json"), "{\"records\": []}");
  // In debug mode each answer is shown as text lines: the address, an empty line, then the body.
  SetDebugMode(true);
  QString error;
  QByteArray body;
  mvkWSGet(Server().BaseURL(), QStringLiteral("respuesta.json"), error, body);
  EXPECT_EQ(error, "");
  EXPECT_EQ(body, "{\"records\": []}");
  ASSERT_EQ(Recorder().textLines.size(), 1u);
  EXPECT_EQ(Recorder().textLines[0].caption, "mvkWSGet");
  EXPECT_EQ(Recorder().textLines[0].prompt, "Respuesta");
  EXPECT_EQ(Recorder().textLines[0].lines, (QStringList{Server().URL(QStringLiteral("respuesta.json")),
                                                        QString(), QStringLiteral("{\"records\": []}")}));

  // The base and the path are joined into "no/existe.json". The 404 becomes an error string, is
  // shown under "ERROR" and is logged with the full address.
  mvkWSGet(Server().URL(QStringLiteral("no")), QStringLiteral("existe.json"), error, body);
  EXPECT_EQ(error, "EHTTPProtocolError: HTTP/1.0 404 File not found");
  EXPECT_TRUE(body.isEmpty());
  ASSERT_EQ(Recorder().textLines.size(), 2u);
  EXPECT_EQ(Recorder().textLines[1].prompt, "ERROR");
  EXPECT_EQ(Recorder().textLines[1].lines.last(), error);
  EXPECT_TRUE(TodaysLog().contains(QStringLiteral("mvkRESTws.mvkWSGet(") +
                                   Server().URL(QStringLiteral("no/existe.json")) +
                                   QStringLiteral(") EHTTPProtocolError: HTTP/1.0 404 File not found")));
}

TEST_F(UpdatesTest, FailedAndEmptyAnswersGiveNoCatalogueAndLeaveALogLine) {
  // The list starts with one entry so that clearing it on failure can be seen.
  TArchivosActualizacion files{TArchivoActualizacion{}};
  QString error;
  EXPECT_FALSE(GetUpdateCatalogue(QStringLiteral("nadie"), 3, QString(), files, &error));
  EXPECT_TRUE(files.empty());
  EXPECT_TRUE(error.startsWith(QLatin1String("EHTTPProtocolError: HTTP/1.0 404")));
  EXPECT_TRUE(Recorder().textLines.empty());  // outside debug mode nothing is shown

  // An empty answer body fails with "Stream vacio" rather than meaning no updates.
  Server().PutCatalogue(QStringLiteral("vacio"), 1, QByteArray());
  EXPECT_FALSE(GetUpdateCatalogue(QStringLiteral("vacio"), 1, QString(), files, &error));
  EXPECT_EQ(error, "Stream vacio");
  EXPECT_TRUE(TodaysLog().contains(QStringLiteral("Stream vacio")));
}

// Every case must fail with ERefusedURL before the refused address is requested.
TEST_F(UpdatesTest, AddressesOffTheServerOrWithoutHttpsAreRefused) {
  const QString file = Server().URL(QStringLiteral("refusal.txt"));
  Server().Put(QStringLiteral("refusal.txt"), "contenido");
  const QString port = QString::number(Server().Port());
  const struct {
    const char* label;
    QString server;
    QString url;
    bool download;
  } cases[] = {
      {"plain http server", QStringLiteral("http://localhost:") + port + u'/',
       QStringLiteral("http://localhost:") + port + QStringLiteral("/refusal.txt"), false},
      {"download over http", Server().BaseURL(),
       QStringLiteral("http://localhost:") + port + QStringLiteral("/refusal.txt"), true},
      {"download from another host", Server().BaseURL(),
       Server().BaseURL(QStringLiteral("127.0.0.1")) + QStringLiteral("refusal.txt"), true},
      {"redirect to http", Server().BaseURL(),
       Server().URL(QStringLiteral("redirigir?a=http://localhost:") + port + QStringLiteral("/refusal.txt")),
       false},
      {"redirect to another host", Server().BaseURL(),
       Server().URL(QStringLiteral("redirigir?a=https://127.0.0.1:") + port + QStringLiteral("/refusal.txt")),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SetUpdateServerURL(c.server);
    const int before = Server().Requests().size();
    QString error;
    if (c.download) {
      const QString local = TestEnv::NewTempFolder() + QStringLiteral("/x");
      EXPECT_FALSE(DownloadFile(c.url, local, error, false));
      EXPECT_FALSE(QFile::exists(local));
    } else {
      QByteArray body;
      mvkWSGet(c.url, QString(), error, body);
      EXPECT_TRUE(body.isEmpty());
    }
    EXPECT_TRUE(error.startsWith(QLatin1String("ERefusedURL: "))) << error.toStdString();
    // Nothing refused is ever asked for (a redirect is asked for once, its target never).
    EXPECT_LE(Server().Requests().size(), before + 1);
    for (const QString& request : Server().Requests().mid(before)) EXPECT_NE(request, "/refusal.txt");
  }
  // A redirect that stays on the server is followed by the catalogue request, not by a download.
  SetUpdateServerURL(Server().BaseURL());
  QString error;
  QByteArray body;
  // A redirect that stays on the server is followed by mvkWSGet. DownloadFile does not follow it
  // and fails with the 302.
  mvkWSGet(Server().BaseURL(), QStringLiteral("redirigir?a=") + file, error, body);
  EXPECT_EQ(error, "");
  EXPECT_EQ(body, "contenido");
  EXPECT_FALSE(DownloadFile(Server().URL(QStringLiteral("redirigir?a=")) + file,
                            TestEnv::NewTempFolder() + QStringLiteral("/x"), error, false));
  EXPECT_EQ(error, "EHTTPProtocolError: HTTP/1.0 302 Found");
}

TEST_F(UpdatesTest, TheServerMustProveItsNameWithATrustedCertificate) {
  Server().Put(QStringLiteral("confianza.txt"), "ok");
  QString error;
  QByteArray body;
  // Trusted through CLARIGOS_CA_FILE.
  mvkWSGet(Server().BaseURL(), QStringLiteral("confianza.txt"), error, body);
  ASSERT_EQ(error, "");
  // The same server without the private authority: not trusted by the system's roots.
  qunsetenv("CLARIGOS_CA_FILE");
  mvkWSGet(Server().BaseURL(), QStringLiteral("confianza.txt"), error, body);
  EXPECT_TRUE(error.startsWith(QLatin1String("ETLSError: "))) << error.toStdString();
  // The authority trusted, but the certificate names "localhost", not 127.0.0.1.
  qputenv("CLARIGOS_CA_FILE", QFile::encodeName(TestAuthority().caFile));
  SetUpdateServerURL(Server().BaseURL(QStringLiteral("127.0.0.1")));
  mvkWSGet(Server().BaseURL(QStringLiteral("127.0.0.1")), QStringLiteral("confianza.txt"), error, body);
  EXPECT_TRUE(error.startsWith(QLatin1String("ETLSError: "))) << error.toStdString();
  EXPECT_TRUE(error.contains(QLatin1String("127.0.0.1"))) << error.toStdString();
  // A private authority that cannot be read is not silently skipped.
  SetUpdateServerURL(Server().BaseURL());
  // A path that cannot be read gives its own TLS error instead of falling back to the system
  // roots.
  qputenv("CLARIGOS_CA_FILE", "/no/existe/ca.crt");
  mvkWSGet(Server().BaseURL(), QStringLiteral("confianza.txt"), error, body);
  EXPECT_TRUE(error.startsWith(QLatin1String("ETLSError: no se pudo leer la autoridad")))
      << error.toStdString();
}

TEST_F(UpdatesTest, AServerOfferingOnlyTls11IsRefused) {
  // This is the old server that FetchWithOldTls can still reach.
  TUpdateServer old(true);
  old.Put(QStringLiteral("viejo.txt"), "viejo");
  ASSERT_TRUE(FetchWithOldTls(old.URL(QStringLiteral("viejo.txt"))));  // it does serve older clients
  SetUpdateServerURL(old.BaseURL());
  QString error;
  QByteArray body;
  mvkWSGet(old.BaseURL(), QStringLiteral("viejo.txt"), error, body);
  EXPECT_TRUE(error.startsWith(QLatin1String("ETLSError: "))) << error.toStdString();
  EXPECT_TRUE(body.isEmpty());
}

TEST_F(UpdatesTest, DownloadShowsItsProgressAndReplacesTheFileOnlyWhenComplete) {
  // That is 307200 bytes holding a repeating pattern, so a misplaced or missing chunk would show
  // in the comparison.
  QByteArray content(300 * 1024, '\0');
  for (int i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  const QString url = Server().Put(QStringLiteral("descargas/grande.bin"), content);
  TProgressRecord record;
  InstallProgressViewFactory(
      [&record](std::function<void()>) { return std::make_unique<TRecordingProgressView>(record); });
  const QString local = TestEnv::NewTempFolder() + QStringLiteral("/grande.bin");
  WriteFile(local, "anterior");
  QString error;
  // A failed download leaves the existing file untouched, so the new content cannot be written
  // over it directly.
  EXPECT_FALSE(DownloadFile(Server().URL(QStringLiteral("descargas/falta.bin")), local, error, true));
  EXPECT_EQ(ReadFile(local), "anterior");
  ASSERT_TRUE(DownloadFile(url, local, error, true)) << error.toStdString();
  // The default view factory is restored, so later tests do not record into this test's local
  // variable.
  InstallProgressViewFactory({});
  EXPECT_EQ(ReadFile(local), content);
  EXPECT_EQ(record.caption, "Por favor espere ...");
  EXPECT_EQ(record.titles, QStringList{QStringLiteral("Descargando grande.bin")});
  // The bar's final maximum and position both equal the full size.
  EXPECT_EQ(record.maxima.last(), content.size());
  ASSERT_FALSE(record.positions.isEmpty());
  EXPECT_EQ(record.positions.last(), content.size());
  EXPECT_EQ(record.windowsOpened, 1);
  EXPECT_EQ(record.windowsClosed, 1);
  EXPECT_FALSE(ProgressWindowExists());
}

// A disk that refuses the download (here the process's file size limit) keeps the old file and says that
// the file could not be written, with the system's reason.
TEST_F(UpdatesTest, ADownloadTheDiskRefusesKeepsTheOldFileAndSaysWhy) {
  const QString url = Server().Put(QStringLiteral("descargas/grande.bin"), QByteArray(300 * 1024, 'x'));
  const QString local = TestEnv::NewTempFolder() + QStringLiteral("/grande.bin");
  WriteFile(local, "anterior");
  // A write past the limit then fails with an error instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  // The 64 KiB limit is below the 300 KiB download, so writing stops partway.
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  QString error;
  const bool made = DownloadFile(url, local, error, false);
  // The limit is restored before any check, so a failed check cannot leave it lowered.
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_FALSE(made);
  EXPECT_TRUE(error.startsWith(QStringLiteral("EWriteError: no se pudo escribir \"%1\": ").arg(local)))
      << error.toStdString();
  EXPECT_EQ(ReadFile(local), "anterior");
}

// A server that trickles (2.5 bytes a second, under the stall guard's radar) is given up at the time limit
// of the INI, for the catalogue and for a download; a setting that is no positive number reads as the
// default.
TEST_F(UpdatesTest, ATricklingServerIsGivenUpAtTheTimeLimit) {
  // With no INI setting, the time limit is 600 seconds.
  EXPECT_EQ(UpdateTimeLimitSeconds(), 600);
  // "abc" is not a positive number, so the default is kept.
  WriteFile(GetIniFileName(), "[ACTUALIZACIONES]\nTiempoLimiteSegundos=abc\n");
  EXPECT_EQ(UpdateTimeLimitSeconds(), 600);
  WriteFile(GetIniFileName(), "[ACTUALIZACIONES]\nTiempoLimiteSegundos=2\n");
  ASSERT_EQ(UpdateTimeLimitSeconds(), 2);
  TArchivosActualizacion files;
  QString error;
  // The "goteo" catalogue trickles, and the 2-second limit ends the request. The error names the
  // INI key.
  EXPECT_FALSE(GetUpdateCatalogue(QStringLiteral("goteo"), 1, QString(), files, &error));
  EXPECT_TRUE(error.startsWith(QLatin1String("ETimeoutError: "))) << error.toStdString();
  EXPECT_TRUE(error.contains(QLatin1String("TiempoLimiteSegundos"))) << error.toStdString();
  const QString local = TestEnv::NewTempFolder() + QStringLiteral("/goteo");
  EXPECT_FALSE(DownloadFile(Server().URL(QStringLiteral("goteo")), local, error, false));
  EXPECT_TRUE(error.startsWith(QLatin1String("ETimeoutError: "))) << error.toStdString();
  // A download that runs out of time leaves no file behind.
  EXPECT_FALSE(QFile::exists(local));
  // The INI is removed so that later tests see the default limit.
  QFile::remove(GetIniFileName());
}

// A catalogue answer without end is cut at the size cap and is an error, never "no updates"; so is an
// answer that is no catalogue.
TEST_F(UpdatesTest, AnAnswerWithoutEndOrNoCatalogueIsAnError) {
  TArchivosActualizacion files;
  QString error;
  EXPECT_FALSE(GetUpdateCatalogue(QStringLiteral("infinito"), 1, QString(), files, &error));
  // The "infinito" catalogue answer never ends. It is cut at the size cap and reported as
  // ETooLargeError, with the list left empty.
  EXPECT_TRUE(error.startsWith(QLatin1String("ETooLargeError: "))) << error.toStdString();
  EXPECT_TRUE(files.empty());
  // An HTML page from the server is not valid JSON for a catalogue, and gives its own message.
  Server().PutCatalogue(QStringLiteral("html"), 1, "<html>Mantenimiento</html>");
  EXPECT_FALSE(GetUpdateCatalogue(QStringLiteral("html"), 1, QString(), files, &error));
  EXPECT_EQ(error,
            QString::fromUtf8("La respuesta del servidor de actualizaciones no es un catálogo válido."));
}

// Another port of the update host is another server: neither a download nor a redirect may go there.
TEST_F(UpdatesTest, AnotherPortOfTheUpdateHostIsRefused) {
  // This second server runs on the same host but another port.
  TUpdateServer other;
  other.Put(QStringLiteral("otro.txt"), "de otro puerto");
  QString error;
  const QString local = TestEnv::NewTempFolder() + QStringLiteral("/otro.txt");
  EXPECT_FALSE(DownloadFile(other.URL(QStringLiteral("otro.txt")), local, error, false));
  EXPECT_TRUE(error.startsWith(QLatin1String("ERefusedURL: "))) << error.toStdString();
  EXPECT_FALSE(QFile::exists(local));
  QByteArray body;
  mvkWSGet(Server().BaseURL(), QStringLiteral("redirigir?a=") + other.URL(QStringLiteral("otro.txt")), error,
           body);
  EXPECT_TRUE(error.startsWith(QLatin1String("ERefusedURL: "))) << error.toStdString();
  EXPECT_TRUE(body.isEmpty());
  // The other server gets no request at all, neither directly nor by redirect.
  EXPECT_TRUE(other.Requests().isEmpty());
}

// CLARIGOS_CA_FILE must name a regular file: a device would be read without end.
TEST_F(UpdatesTest, TheAuthorityFileMustBeARegularFile) {
  Server().Put(QStringLiteral("confianza.txt"), "ok");
  // One path is a device that never ends and the other is a folder. Both must fail as not regular
  // files.
  for (const char* path : {"/dev/zero", "/tmp"}) {
    qputenv("CLARIGOS_CA_FILE", path);
    QString error;
    QByteArray body;
    mvkWSGet(Server().BaseURL(), QStringLiteral("confianza.txt"), error, body);
    EXPECT_TRUE(
        error.startsWith(QLatin1String("ETLSError: no se pudo leer la autoridad de CLARIGOS_CA_FILE")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("no es un archivo normal"))) << error.toStdString();
    EXPECT_TRUE(body.isEmpty());
  }
  // The test authority is set again for the tests that follow.
  qputenv("CLARIGOS_CA_FILE", QFile::encodeName(TestAuthority().caFile));
}
