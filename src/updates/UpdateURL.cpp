/*
 * Checks which update addresses may be requested and derives a safe local name for a download.
 * CheckedUpdateURL parses the configured server and the candidate tolerantly. It refuses, in this
 * order: a server with no host, a candidate that is invalid or not https, and a candidate whose
 * host or port differs from the server's, or a server whose own scheme is not https. Each refusal
 * sets error and returns an empty QUrl. DownloadFileName works on the raw text and keeps the name
 * to a single entry of the save folder.
 */
#include "updates/UpdateURL.h"

#include "support/MvkStrings.h"
#include "updates/UpdateSettings.h"

QUrl CheckedUpdateURL(const QString& url, QString& error) {
  const QUrl server(UpdateServerURL(), QUrl::TolerantMode);
  const QUrl candidate(url, QUrl::TolerantMode);
  if (server.host().isEmpty()) {
    error =
        QStringLiteral("No hay servidor de actualizaciones configurado ([ACTUALIZACIONES] UpdateServerURL).");
    return QUrl();
  }
  if (!candidate.isValid() || candidate.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
    error = QStringLiteral("La dirección \"%1\" no usa https; se rechaza.").arg(url);
    return QUrl();
  }
  // Another port of the same host is another server, which may belong to anyone who can open a port.
  constexpr int kHttpsPort = 443;
  if (candidate.host().compare(server.host(), Qt::CaseInsensitive) != 0 ||
      candidate.port(kHttpsPort) != server.port(kHttpsPort) ||
      server.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
    error = QStringLiteral(
                "La dirección \"%1\" no está en el servidor de actualizaciones \"%2\" (mismo esquema, "
                "máquina y puerto); se rechaza.")
                .arg(url, server.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                          QUrl::RemoveUserInfo));
    return QUrl();
  }
  return candidate;
}

QString DownloadFileName(const QString& url, QString& error) {
  const qsizetype query = url.indexOf(u'?');
  const QString name = URLFileName(query < 0 ? url : url.left(query));
  // Refusing ".", ".." and both separator kinds keeps the saved file directly in the folder it is
  // saved in.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') ||
      name.contains(u'\\')) {
    error = QStringLiteral("La dirección \"%1\" no da un nombre de archivo válido (\"%2\"); se rechaza.")
                .arg(url, name);
    return QString();
  }
  return name;
}
