#pragma once
// GET from the update server with libcurl: TLS 1.2 or newer, with the server's certificate and host
// name checked against the system's trusted roots, plus the authority in the PEM file (a regular file)
// named by the environment variable CLARIGOS_CA_FILE when it is set. Every address, and every redirect
// hop when redirects are followed, must pass CheckedUpdateURL before it is asked. The whole request,
// redirects included, ends within UpdateTimeLimitSeconds.
#include <QByteArrayView>
#include <QString>
#include <functional>

struct TTransferHandlers {
  // Receives the body of the successful answer in pieces; false stops the transfer.
  std::function<bool(QByteArrayView piece)> onData;
  // Bytes received so far and the expected total (0 while unknown); optional.
  std::function<void(qint64 received, qint64 expected)> onProgress;
};

// False with error = "<kind>: <message>" on a refused address, a connection or TLS failure, a refused
// piece, or an answer other than 2xx (a redirect too when redirects are not followed).
bool UpdateServerGet(const QString& url, bool followRedirects, const TTransferHandlers& handlers,
                     QString& error);
