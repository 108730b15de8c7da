/*
 * Builds a throwaway certificate authority and a server certificate for localhost with openssl,
 * then runs a Python HTTPS server as a child process that serves a temporary folder with that
 * certificate and key. The authority is made once per process and shared by every server. The
 * constructor blocks until the child prints its port on the first line of its standard output.
 * Tests then write files into the served folder with Put and read the request log that the child
 * writes. The destructor stops the child.
 */
#include "UpdateServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestEnv.h"

namespace {
// A nonzero exit aborts the whole test process, since every later step needs the files the
// previous one wrote.
void OpenSsl(const QStringList& args) {
  QString err;
  if (TestEnv::Run(QStringLiteral("openssl"), args, nullptr, &err) != 0)
    qFatal("openssl %s failed: %s", qPrintable(args.join(u' ')), qPrintable(err));
}

// There are three openssl steps. The first makes a self-signed authority allowed to sign
// certificates. The second makes a key and request for CN=localhost. The third has the authority
// sign that request with the extension file below. Each key is a new unencrypted P-256 key, and
// both certificates last two days.
TTestAuthority MakeAuthority() {
  const QString dir = TestEnv::NewTempFolder(QStringLiteral("autoridad"));
  TTestAuthority a{dir + QStringLiteral("/ca.crt"), dir + QStringLiteral("/servidor.crt"),
                   dir + QStringLiteral("/servidor.key")};
  const QString caKey = dir + QStringLiteral("/ca.key");
  const QString request = dir + QStringLiteral("/servidor.csr");
  const QString extensions = dir + QStringLiteral("/ext.cnf");
  const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                          QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
  OpenSsl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
          QStringList{QStringLiteral("-keyout"), caKey, QStringLiteral("-out"), a.caFile,
                      QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                      QStringLiteral("/CN=Autoridad de prueba"), QStringLiteral("-addext"),
                      QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                      QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
  OpenSsl(QStringList{QStringLiteral("req")} + ecKey +
          QStringList{QStringLiteral("-keyout"), a.keyFile, QStringLiteral("-out"), request,
                      QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
  QFile ext(extensions);
  if (!ext.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(extensions));
  // The server certificate names only DNS:localhost and is marked as not an authority and for
  // server use only.
  ext.write("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  ext.close();
  OpenSsl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
           QStringLiteral("-CA"), a.caFile, QStringLiteral("-CAkey"), caKey,
           QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), a.certFile, QStringLiteral("-days"),
           QStringLiteral("2"), QStringLiteral("-extfile"), extensions});
  return a;
}
}  // namespace

// The function-local static is built on the first call only, so all servers in a process share one
// authority.
const TTestAuthority& TestAuthority() {
  static const TTestAuthority authority = MakeAuthority();
  return authority;
}

// The log sits beside the served folder, not inside it, so it is never one of the served files.
TUpdateServer::TUpdateServer(bool oldTls)
    : root_(TestEnv::NewTempFolder(QStringLiteral("servidor"))),
      log_(root_ + QStringLiteral("-solicitudes.log")),
      process_(std::make_unique<QProcess>()) {
  const TTestAuthority& authority = TestAuthority();
  QStringList args{QStringLiteral(CLARIGOS_TEST_HTTPS_SERVER),
                   QStringLiteral("--root"),
                   root_,
                   QStringLiteral("--cert"),
                   authority.certFile,
                   QStringLiteral("--key"),
                   authority.keyFile,
                   QStringLiteral("--log"),
                   log_};
  if (oldTls) args << QStringLiteral("--old-tls");
  // The child's stderr goes straight to the test's stderr, leaving stdout free for the port line.
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_->start(QStringLiteral("python3"), args);
  if (!process_->waitForStarted(10000)) qFatal("python3 could not start the test HTTPS server");
  // This waits in 10-second steps until a whole line is buffered, and stops early if a wait fails.
  // With no line, readLine gives an empty text, toInt gives 0, and the port check below aborts.
  while (!process_->canReadLine() && process_->waitForReadyRead(10000)) {
  }
  port_ = process_->readLine().trimmed().toInt();
  if (port_ <= 0) qFatal("the test HTTPS server gave no port");
}

// The child gets five seconds to exit after terminate and is then killed.
TUpdateServer::~TUpdateServer() {
  process_->terminate();
  if (!process_->waitForFinished(5000)) {
    process_->kill();
    process_->waitForFinished();
  }
}

QString TUpdateServer::BaseURL(const QString& host) const {
  return QStringLiteral("https://%1:%2/").arg(host).arg(port_);
}

// Parent folders are created first. If the open fails, the test is marked failed but carries on,
// and the address is still returned.
QString TUpdateServer::Put(const QString& relative, const QByteArray& content) const {
  const QString path = root_ + u'/' + relative;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(content);
  return URL(relative);
}

// For example, "CLARIGOS" and 1 give catalogos/CLARIGOS_1.json.
void TUpdateServer::PutCatalogue(const QString& programa, int version, const QByteArray& json) const {
  Put(QStringLiteral("catalogos/%1_%2.json").arg(programa).arg(version), json);
}

QStringList TUpdateServer::Requests() const {
  QFile file(log_);
  // Before the first request there may be no log file, which gives an empty list.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int TUpdateServer::CatalogueRequests() const {
  int count = 0;
  for (const QString& request : Requests())
    if (request.startsWith(QLatin1String("/api/actualizaciones/actualizaciones.php"))) ++count;
  return count;
}
