/*
 * Joins the base URL and path, lets QUrl percent-encode the result, and streams the answer into
 * body through a handler that refuses it once the running total passes kMaxAnswerBytes. Afterwards
 * the size flag picks the error text, and only the successful path reaches the byte-order-mark
 * trim.
 */
#include "updates/mvkWSGet.h"

#include <QUrl>

#include "support/DebugLog.h"
#include "support/MainThread.h"
#include "support/UserInteraction.h"
#include "updates/MainThreadWaitCursor.h"
#include "updates/UpdateTransport.h"

namespace {
QString JoinURL(const QString& baseURL, const QString& path) {
  if (path.startsWith(u'/') || baseURL.endsWith(u'/')) return baseURL + path;
  return baseURL + u'/' + path;
}

// Stays silent on other threads, so a call off the main thread only logs.
void ShowInDebugMode(const QString& prompt, const QString& url, const QString& text) {
  if (IsDebugMode() && IsMainThread())
    Interaction().ShowTextLines(QStringLiteral("mvkWSGet"), prompt, false, {url, QString(), text});
}
}  // namespace

void mvkWSGet(const QString& baseURL, const QString& path, QString& error, QByteArray& body) {
  error.clear();
  body.clear();
  // TolerantMode accepts raw characters such as spaces; toEncoded then percent-encodes them, so
  // the transport and the log get the same encoded form.
  const QString url = QString::fromUtf8(QUrl(JoinURL(baseURL, path), QUrl::TolerantMode).toEncoded());
  const TMainThreadWaitCursor waitCursor;

  bool tooLarge = false;
  TTransferHandlers handlers;
  // The check runs before the append, so body never grows past the limit. Returning false asks the
  // transport to stop, and tooLarge records that this was the cause of the failure.
  handlers.onData = [&body, &tooLarge](QByteArrayView piece) {
    tooLarge = body.size() + piece.size() > kMaxAnswerBytes;
    if (!tooLarge) body.append(piece);
    return !tooLarge;
  };
  if (!UpdateServerGet(url, true, handlers, error)) {
    // Only a refusal by the handler replaces the transport's own error text.
    if (tooLarge)
      error = QStringLiteral("ETooLargeError: la respuesta pasa de %1 bytes; no es un catálogo.")
                  .arg(kMaxAnswerBytes);
    // Drops any partial answer so a failure never hands back bytes.
    body.clear();
    WriteLog(QStringLiteral("mvkRESTws.mvkWSGet(") + url + QStringLiteral(") ") + error);
    ShowInDebugMode(QStringLiteral("ERROR"), url, error);
    return;
  }
  if (body.isEmpty()) {
    error = QStringLiteral("Stream vacio");
    WriteLog(QStringLiteral("mvkRESTws.mvkWSGet(") + url + QStringLiteral(") ") + error);
    return;
  }
  // Three bytes EF BB BF are the UTF-8 byte-order mark.
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  ShowInDebugMode(QStringLiteral("Respuesta"), url, QString::fromUtf8(body));
}
