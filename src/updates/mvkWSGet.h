#pragma once
// Web-service GET against the update server: the whole answer in memory, redirects followed (each hop
// on the update server over https), a leading UTF-8 byte-order mark removed. Failures, empty answers and
// answers longer than kMaxAnswerBytes (refused as soon as they pass it) leave their line in the
// diagnostic log; in debug mode the answer or the error is shown.
#include <QByteArray>
#include <QString>

// Far above any catalogue of files; a server that sends more is not answering the question.
inline constexpr qsizetype kMaxAnswerBytes = 8 * 1024 * 1024;

void mvkWSGet(const QString& baseURL, const QString& path, QString& error, QByteArray& body);
