#include "signing/Http.h"

#include <curl/curl.h>

#include <memory>

#include "signing/SigningTexts.h"

namespace signing::nss {

namespace {

// How long a service may take: to be reached, and to answer whole.
constexpr long kConnectSeconds = 15;
constexpr long kAnswerSeconds = 60;
// The largest answer taken: a time stamp or an OCSP response is a few
// kilobytes, a CRL may be some megabytes.
constexpr qsizetype kLargestAnswer = 32 * 1024 * 1024;

size_t collect(char* data, size_t size, size_t count, void* answer) {
    auto* bytes = static_cast<QByteArray*>(answer);
    if (bytes->size() + qsizetype(size * count) > kLargestAnswer) {
        return 0;
    }
    bytes->append(data, qsizetype(size * count));
    return size * count;
}

// The stop of the thread's fetches, while a FetchStop lives.
thread_local const Stop* currentStop = nullptr;

bool stopped() {
    return currentStop != nullptr && *currentStop && (*currentStop)();
}

// Called by libcurl while it waits, however silent the service: a non-zero
// answer gives the transfer up.
int stopWhenAsked(void* /*data*/, curl_off_t /*total*/, curl_off_t /*now*/, curl_off_t /*sent*/,
                  curl_off_t /*toSend*/) {
    return stopped() ? 1 : 0;
}

[[noreturn]] void cancel() {
    throw ECancelled(texts::kNetworkCancelled);
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeadersDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

FetchStop::FetchStop(const Stop& stop) : previous_(currentStop) {
    currentStop = &stop;
}

FetchStop::~FetchStop() {
    currentStop = previous_;
}

bool fetch(const QString& url, const char* contentType, const QByteArray& body, QByteArray& answer,
           QString& why) {
    if (stopped()) {
        cancel();
    }
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    const std::unique_ptr<CURL, CurlDeleter> curl(initialised ? curl_easy_init() : nullptr);
    if (!curl) {
        why = QStringLiteral("libcurl");
        return false;
    }
    const QByteArray address = url.toUtf8();
    const QByteArray header = QByteArray("Content-Type: ") + (contentType ? contentType : "");
    const std::unique_ptr<curl_slist, HeadersDeleter> headers(
        contentType ? curl_slist_append(nullptr, header.constData()) : nullptr);
    answer.clear();
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.constData());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    if (contentType != nullptr) {
        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, long(body.size()));
    }
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, kAnswerSeconds);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, stopWhenAsked);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    const CURLcode done = curl_easy_perform(curl.get());
    if (done == CURLE_ABORTED_BY_CALLBACK) {
        cancel();
    }
    if (done != CURLE_OK) {
        why = QString::fromUtf8(error[0] != 0 ? error : curl_easy_strerror(done));
        return false;
    }
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        why = QStringLiteral("HTTP %1").arg(status);
        return false;
    }
    return true;
}

}  // namespace signing::nss
