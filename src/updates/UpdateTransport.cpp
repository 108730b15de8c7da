/*
 * Performs HTTPS GET requests to the update server through libcurl. UpdateServerGet checks each
 * address with CheckedUpdateURL and runs one hop per GetOnce, each with a fresh easy handle; it
 * follows redirects itself, up to kMaxRedirects, and all hops share one deadline. Body pieces
 * reach handlers.onData and progress reaches handlers.onProgress only while the answer is 2xx.
 * Failures are returned as "<kind>: <sentence>" texts for ErrorSentence.
 */
#include "updates/UpdateTransport.h"

#include <curl/curl.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <chrono>

#include "support/RegularFile.h"
#include "updates/UpdateSettings.h"
#include "updates/UpdateURL.h"

namespace {
constexpr char kUserAgent[] = "Mozilla/5.0 (Windows NT 10.0; WOW64; rv:42.0) Gecko/20100101 Firefox/42.0";
constexpr int kMaxRedirects = 5;
constexpr qint64 kMaxAuthorityBytes = 4 * 1024 * 1024;  // a private authority is a few kilobytes
constexpr long kConnectTimeoutSeconds = 15;
// A transfer that brings nothing for this long is given up, so a stalled server cannot hang the exit.
constexpr long kStallSeconds = 60;

// A static local is initialized once even when several threads arrive together; the result code is
// ignored.
void InitCurlOnce() {
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  (void)init;
}

// Owner of a libcurl easy handle.
class TCurl {
 public:
  // curl_easy_init can return null, and GetOnce checks for that before using the handle.
  TCurl() : handle_(curl_easy_init()) {}
  ~TCurl() { curl_easy_cleanup(handle_); }
  TCurl(const TCurl&) = delete;
  TCurl& operator=(const TCurl&) = delete;
  CURL* get() const { return handle_; }

 private:
  CURL* handle_;
};

// Per-hop state reaches the three libcurl callbacks through their user pointer; pieceRefused tells
// a refusal by onData apart from a libcurl write fault.
struct TTransferState {
  CURL* curl = nullptr;
  const TTransferHandlers* handlers = nullptr;
  QByteArray statusLine;
  bool pieceRefused = false;
};

long ResponseCode(CURL* curl) {
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

bool IsSuccess(long status) { return status >= 200 && status < 300; }

// libcurl passes 1 as the element size, so size here is the byte count. Returning 0 makes
// curl_easy_perform stop with a write error.
size_t WriteBody(char* data, size_t, size_t size, void* user) {
  auto* state = static_cast<TTransferState*>(user);
  // The body of an error or redirect answer is not the file that was asked for.
  if (!IsSuccess(ResponseCode(state->curl)) || !state->handlers->onData) return size;
  if (state->handlers->onData(QByteArrayView(data, static_cast<qsizetype>(size)))) return size;
  state->pieceRefused = true;
  return 0;
}

// The last header line starting with "HTTP/" is kept for the error text of a non-2xx answer.
size_t ReadHeader(char* data, size_t, size_t size, void* user) {
  const QByteArray line(data, static_cast<qsizetype>(size));
  if (line.startsWith("HTTP/")) static_cast<TTransferState*>(user)->statusLine = line.trimmed();
  return size;
}

// libcurl reports expected as 0 while the size is unknown; returning 0 lets the transfer continue.
int ReportProgress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
  auto* state = static_cast<TTransferState*>(user);
  if (state->handlers->onProgress && IsSuccess(ResponseCode(state->curl)))
    state->handlers->onProgress(received, expected);
  return 0;
}

// These codes are reported as ETLSError; every other libcurl failure except a timeout becomes
// ESocketError.
bool IsTlsFailure(CURLcode code) {
  switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
      return true;
    default:
      return false;
  }
}

// libcurl's own detail text is used when it wrote one, otherwise the generic text for the code. A
// timeout names the INI key, for example "ETimeoutError: ... (tiempo límite: 600 s, ...)".
QString CurlFailure(CURLcode code, const char* detail) {
  const QString text = detail[0] ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(code));
  if (code == CURLE_OPERATION_TIMEDOUT)
    return QStringLiteral("ETimeoutError: %1 (tiempo límite: %2 s, [ACTUALIZACIONES] TiempoLimiteSegundos)")
        .arg(text)
        .arg(UpdateTimeLimitSeconds());
  return (IsTlsFailure(code) ? QStringLiteral("ETLSError: ") : QStringLiteral("ESocketError: ")) + text;
}

// The system's roots followed by the private authority of CLARIGOS_CA_FILE; empty when the variable is
// not set (libcurl then uses the system's roots alone).
bool TrustedRoots(CURL* curl, QByteArray& bundle, QString& error) {
  const QString privateFile = qEnvironmentVariable("CLARIGOS_CA_FILE");
  if (privateFile.isEmpty()) return true;
  // A device or a pipe could be read forever: only a regular file of a sane size is an authority.
  QByteArray authority;
  QString reason;
  if (!ReadRegularFile(privateFile, kMaxAuthorityBytes, authority, reason)) {
    error = QStringLiteral("ETLSError: no se pudo leer la autoridad de CLARIGOS_CA_FILE \"%1\": %2")
                .arg(privateFile, reason);
    return false;
  }
  char* systemFile = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &systemFile) == CURLE_OK && systemFile) {
    QFile system(QFile::decodeName(systemFile));
    if (system.open(QIODevice::ReadOnly)) bundle = system.readAll() + '\n';
  }
  bundle += authority;
  return true;
}

// Redirect means the hop answered 3xx with a Location and the caller should try the address now
// held in location.
enum class THopResult { Done, Redirect, Failed };

THopResult GetOnce(const QUrl& url, bool followRedirects, const TTransferHandlers& handlers,
                   qint64 timeLimitMs, QString& location, QString& error) {
  TCurl curl;
  if (!curl.get()) {
    error = QStringLiteral("ESocketError: no se pudo iniciar la conexión.");
    return THopResult::Failed;
  }
  CURL* h = curl.get();
  QByteArray roots;
  if (!TrustedRoots(h, roots, error)) return THopResult::Failed;
  TTransferState state;
  state.curl = h;
  state.handlers = &handlers;
  char detail[CURL_ERROR_SIZE] = {};
  const QByteArray address = url.toEncoded();
  curl_easy_setopt(h, CURLOPT_URL, address.constData());
  // Only https is allowed, and TLS 1.2 or newer with peer and host verification.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!roots.isEmpty()) {
    // CURL_BLOB_COPY makes libcurl keep its own copy of the roots.
    curl_blob blob{roots.data(), static_cast<size_t>(roots.size()), CURL_BLOB_COPY};
    curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);  // each hop is checked here instead
  curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
  // NOSIGNAL keeps libcurl's timeouts from using signals, which matters when checks run outside
  // the main thread.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  // The limit is whatever is left of the shared deadline, so each redirect gets less time.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeLimitMs));
  // A transfer slower than 1 byte per second for kStallSeconds is aborted.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, ReadHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &state);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, ReportProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &state);
  // The progress callback is only called when NOPROGRESS is off.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

  const CURLcode code = curl_easy_perform(h);
  // This is checked first because a refused piece also makes curl_easy_perform fail with a write
  // error, and this message names the real cause.
  if (state.pieceRefused) {
    error = QStringLiteral("EWriteError: no se pudo guardar lo recibido de \"%1\".").arg(url.toString());
    return THopResult::Failed;
  }
  if (code != CURLE_OK) {
    error = CurlFailure(code, detail);
    return THopResult::Failed;
  }
  const long status = ResponseCode(h);
  if (IsSuccess(status)) return THopResult::Done;
  char* redirect = nullptr;
  // Without followRedirects a 3xx is an error. DownloadFile passes false, so a download must come
  // from the address it was given.
  if (followRedirects && status >= 300 && status < 400 &&
      curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect) {
    location = QString::fromUtf8(redirect);
    return THopResult::Redirect;
  }
  // The text is the server's status line when one was seen, for example "EHTTPProtocolError:
  // HTTP/1.1 404 Not Found", and otherwise just the number.
  error = QStringLiteral("EHTTPProtocolError: ") + (state.statusLine.isEmpty()
                                                        ? QStringLiteral("HTTP %1").arg(status)
                                                        : QString::fromUtf8(state.statusLine));
  return THopResult::Failed;
}
}  // namespace

// At most kMaxRedirects + 1 = 6 hops run, and every redirect target is checked again by
// CheckedUpdateURL before it is requested.
bool UpdateServerGet(const QString& url, bool followRedirects, const TTransferHandlers& handlers,
                     QString& error) {
  InitCurlOnce();
  // One limit for the request with all its redirects.
  const QDeadlineTimer deadline{std::chrono::seconds(UpdateTimeLimitSeconds())};
  QString address = url;
  for (int hop = 0; hop <= kMaxRedirects; ++hop) {
    QString refusal;
    const QUrl checked = CheckedUpdateURL(address, refusal);
    if (!checked.isValid()) {
      error = QStringLiteral("ERefusedURL: ") + refusal;
      return false;
    }
    // An expired deadline gives 0 remaining time, which libcurl would take as no limit; the
    // minimum of 1 ms makes the hop time out instead.
    switch (GetOnce(checked, followRedirects, handlers, std::max<qint64>(deadline.remainingTime(), 1),
                    address, error)) {
      case THopResult::Done:
        return true;
      case THopResult::Failed:
        return false;
      case THopResult::Redirect:
        break;
    }
  }
  // This is reached only after six hops in a row have all answered with a redirect.
  error = QStringLiteral("EHTTPProtocolError: demasiadas redirecciones desde \"%1\".").arg(url);
  return false;
}
