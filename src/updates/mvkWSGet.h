#pragma once
// Web-service GET against the update server: the whole answer in memory, redirects followed (each hop
// on the update server over https), a leading UTF-8 byte-order mark removed. Failures and empty answers
// leave their line in the diagnostic log; in debug mode the answer or the error is shown.
#include <QByteArray>
#include <QString>

void mvkWSGet(const QString& baseURL, const QString& path, QString& error, QByteArray& body);
