#pragma once
// A real HTTPS update server for the tests: a throwaway authority and a certificate for "localhost"
// made by openssl at test time, and tests/updates/https_server.py serving a folder on loopback.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// The test authority's files (made once per test process).
struct TTestAuthority {
  QString caFile;    // the authority's certificate (what CLARIGOS_CA_FILE names)
  QString certFile;  // the server's certificate, for "localhost" only
  QString keyFile;
};
const TTestAuthority& TestAuthority();

class TUpdateServer {
 public:
  // oldTls: the server offers only TLS 1.0 and 1.1.
  explicit TUpdateServer(bool oldTls = false);
  ~TUpdateServer();
  TUpdateServer(const TUpdateServer&) = delete;
  TUpdateServer& operator=(const TUpdateServer&) = delete;

  int Port() const { return port_; }
  QString BaseURL(const QString& host = QStringLiteral("localhost")) const;  // ends with "/"
  QString URL(const QString& relative) const { return BaseURL() + relative; }

  // Writes a file under the served folder (folders made as needed) and returns its address.
  QString Put(const QString& relative, const QByteArray& content) const;
  // Writes the catalogue that the query for programa and version answers.
  void PutCatalogue(const QString& programa, int version, const QByteArray& json) const;
  // Every request path received so far, in order.
  QStringList Requests() const;
  int CatalogueRequests() const;

 private:
  QString root_;
  QString log_;
  std::unique_ptr<QProcess> process_;
  int port_ = 0;
};
