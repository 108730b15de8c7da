#pragma once
// Which addresses the updater may use, and the safe local name of a download. Downloaded code is
// installed and run, so the catalogue and every download come over https from the update server's
// own host and port, and a download's name can never lead out of the folder it is saved in.
#include <QString>
#include <QUrl>

// The address as it will be requested (percent-encoded where needed), when it is https on the host and
// port of UpdateServerURL (itself https); otherwise an invalid QUrl and the reason in error.
QUrl CheckedUpdateURL(const QString& url, QString& error);

// The address's last part after "/", once the query text after "?" is dropped. Empty, with the reason in
// error, when that is empty, "." or "..", or holds a path separator.
QString DownloadFileName(const QString& url, QString& error);
