/*
 * Downloads one address with a single curl handle, following redirects in its own loop so that
 * each target can be checked before it is asked. Every pass collects a body in a fresh Download
 * through the write callback, then either returns a result or moves to the next address. The time
 * limit is shared by the whole chain, while the size limit applies to each response. Failures come
 * back as text in the result, with a flag for a server that could not be reached.
 */
#include "engine/render/HttpFetcher.h"

#include "engine/render/CurlLibrary.h"
#include "engine/render/ResourceAddress.h"

#include <QElapsedTimer>
#include <QUrl>

#include <memory>

namespace {

const long maxRedirects = 5;
// Stylesheets and dictionaries are small; anything this big is a mistake.
const qsizetype maxResponseBytes = 128LL * 1024 * 1024;

// Filled by appendChunk during one transfer. tooBig tells a stop at the size limit from other
// write errors, which curl reports with the same code.
struct Download
{
    QByteArray bytes;
    bool tooBig = false;
};

size_t appendChunk(char *data, size_t size, size_t count, void *userData)
{
    auto *download = static_cast<Download *>(userData);
    const size_t length = size * count;
    // Checked before appending, so the buffer never grows past the limit, even when the server
    // announces no length.
    if (download->bytes.size() + qsizetype(length) > maxResponseBytes) {
        download->tooBig = true;
        return 0; // makes curl stop with CURLE_WRITE_ERROR
    }
    download->bytes.append(data, qsizetype(length));
    return length;
}

bool meansUnreachable(CURLcode code)
{
    return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_CONNECT
           || code == CURLE_OPERATION_TIMEDOUT;
}

QString describeFailure(const CurlLibrary &curl, CURLcode code, const char *detail)
{
    QString what;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        what = QStringLiteral("сервер не найден");
        break;
    case CURLE_COULDNT_CONNECT:
        what = QStringLiteral("не удалось подключиться к серверу");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        what = QStringLiteral("сервер не ответил вовремя");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        what = QStringLiteral("сертификат сервера не прошёл проверку");
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        what = QStringLiteral("слишком много перенаправлений");
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        what = QStringLiteral("перенаправление на неподдерживаемый адрес");
        break;
    default:
        what = QStringLiteral("ошибка сети");
        break;
    }
    // The error buffer has the details of this very transfer; curl's general text for the code
    // stands in when the buffer is empty or not given.
    const QString curlWords = QString::fromUtf8(detail && *detail ? detail : curl.easy_strerror(code));
    return QStringLiteral("%1 (%2)").arg(what, curlWords.trimmed());
}

using CurlHandle = std::unique_ptr<CURL, void (*)(CURL *)>;

// A redirect is followed only within the site asked (same scheme, server and
// port), or from http to https on the same server: what is kept under an
// address then always comes from that address's site, and a site cannot send
// a fetch on to a server of the local network.
bool staysOnSite(const QByteArray &from, const QByteArray &to)
{
    const QUrl source = QUrl::fromEncoded(from);
    const QUrl target = QUrl::fromEncoded(to);
    if (ResourceAddress::origin(target).isEmpty())
        return false;
    if (ResourceAddress::origin(source) == ResourceAddress::origin(target))
        return true;
    return source.scheme() == QLatin1String("http") && target.scheme() == QLatin1String("https")
           && source.host().compare(target.host(), Qt::CaseInsensitive) == 0 && source.port(80) == 80
           && target.port(443) == 443;
}

} // namespace

HttpFetcher::HttpFetcher(int connectTimeoutMs, int transferTimeoutMs, QByteArray caBundle)
    : m_connectTimeoutMs(connectTimeoutMs), m_transferTimeoutMs(transferTimeoutMs), m_caBundle(std::move(caBundle))
{}

HttpFetcher::Result HttpFetcher::fetch(const QByteArray &url) const
{
    Result result;
    const CurlLibrary *library = CurlLibrary::get();
    if (!library) {
        result.error = CurlLibrary::loadError();
        return result;
    }
    const CurlLibrary &lib = *library;
    // The handle is released on every return path below.
    CurlHandle curl(lib.easy_init(), lib.easy_cleanup);
    if (!curl) {
        result.error = QStringLiteral("не удалось запустить загрузку (libcurl)");
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL *handle = curl.get();
#if LIBCURL_VERSION_NUM >= 0x075500 // 7.85
    lib.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    lib.easy_setopt(handle, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // Redirects are followed here, one by one, to see where each leads.
    lib.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    lib.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeoutMs));
    // Keeps curl from using signals for its timeouts, which would be unsafe with several threads.
    lib.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    lib.easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to name the host that was asked.
    lib.easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    lib.easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
    lib.easy_setopt(handle, CURLOPT_USERAGENT, "Norvalis");
    lib.easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    lib.easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendChunk);
    if (!m_caBundle.isEmpty()) {
        // Curl keeps a pointer to these bytes instead of copying them; they belong to this object
        // and so outlive the handle, which ends with the call.
        curl_blob blob{const_cast<char *>(m_caBundle.constData()), size_t(m_caBundle.size()), CURL_BLOB_NOCOPY};
        lib.easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
    }

    QElapsedTimer clock;
    clock.start();
    QByteArray current = url;
    for (long redirects = 0;; ++redirects) {
        // New for each pass, so the body of a redirect response is not mixed into the final one.
        Download download;
        errorBuffer[0] = '\0';
        lib.easy_setopt(handle, CURLOPT_URL, current.constData());
        lib.easy_setopt(handle, CURLOPT_WRITEDATA, &download);
        // Each hop gets what is left of the total: with 30000 ms and 12000 already spent, 18000.
        // The floor of 1 matters because curl takes 0 as no limit at all.
        lib.easy_setopt(handle, CURLOPT_TIMEOUT_MS, long(qMax<qint64>(1, m_transferTimeoutMs - clock.elapsed())));
        const CURLcode code = lib.easy_perform(handle);
        // Tested before the code, since the callback's stop also arrives as an error and would be
        // described as a plain network failure.
        if (download.tooBig) {
            result.error = QStringLiteral("файл больше %1 МБ").arg(maxResponseBytes / (1024 * 1024));
            return result;
        }
        if (code != CURLE_OK) {
            result.error = describeFailure(lib, code, errorBuffer);
            result.serverUnreachable = meansUnreachable(code);
            return result;
        }
        long status = 0;
        lib.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        const char *location = nullptr;
        lib.easy_getinfo(handle, CURLINFO_REDIRECT_URL, &location);
        // A 3xx answer without a target, such as 304, falls through to the status check below and
        // becomes an error.
        if (status >= 300 && status < 400 && location) {
            // Counting starts at 0, so five redirects are followed and the sixth is refused.
            if (redirects == maxRedirects) {
                result.error = describeFailure(lib, CURLE_TOO_MANY_REDIRECTS, nullptr);
                return result;
            }
            // Copied, because the string belongs to the handle and does not last beyond the next
            // transfer.
            const QByteArray next(location);
            // Compared with the previous hop, not the first address, so after a move to https the
            // chain must stay there.
            if (!staysOnSite(current, next)) {
                result.error = QStringLiteral("сервер перенаправил запрос на другой сайт (%1); "
                                              "такие перенаправления не выполняются")
                                   .arg(QString::fromUtf8(next));
                return result;
            }
            current = next;
            continue;
        }
        if (status < 200 || status >= 300) {
            result.error = QStringLiteral("сервер ответил кодом HTTP %1").arg(status);
            return result;
        }
        result.bytes = std::move(download.bytes);
        return result;
    }
}
