/*
 * Fetches one address through the browser's fetch or through libcurl, chosen at compile time.
 * Start() refuses other schemes, then gives the request a Transfer that owns the platform's side
 * of the work. Repeated Poll() calls look for the end of that transfer and pass the outcome to
 * Finish(), which records it and drops the Transfer. After that Poll() just returns true, so it
 * may be called again freely.
 */
#include "platform/store/HttpGet.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>

#include <cstring>
#else
#include <curl/curl.h>

#include <mutex>
#endif

namespace platform {

namespace {
// Matches at the very start of the text and is case-sensitive.
bool HttpScheme(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// The address as messages show it: a user name and password in it stay out of the log.
std::string WithoutCredentials(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t host = scheme + 3;
    const size_t end = url.find_first_of("/?#", host);
    const size_t at = url.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at == std::string::npos || at < host) return url;
    return url.substr(0, host) + "***" + url.substr(at);
}
}  // namespace

// shown_ reads url_, which is already set because members are initialised in the order the class
// declares them.
HttpGet::HttpGet(std::string url) : url_(std::move(url)), shown_(WithoutCredentials(url_)) {}
HttpGet::~HttpGet() = default;

// Ends the request either way: an empty error means success and keeps the body, while any other
// text drops whatever part had arrived.
void HttpGet::Finish(const std::string& error) {
    done_ = true;
    error_ = error;
    if (!error.empty()) body_.clear();
    // Frees the platform handles, so callers must copy what they need from the transfer first.
    transfer_.reset();
}

#ifdef __EMSCRIPTEN__
// In a browser page the browser fetches (redirects, limits and all); its
// callbacks only fill in a box that Poll() reads. A request dropped while in
// flight leaves the box to the callback, which frees it.
namespace {
struct FetchBox {
    bool finished = false;
    bool abandoned = false;
    unsigned short status = 0;
    std::string body;
};
// Serves both success and failure; Poll() tells them apart by the status. It touches the box
// alone, never the HttpGet, which may already be gone.
void Finished(emscripten_fetch_t* fetch) {
    auto* box = static_cast<FetchBox*>(fetch->userData);
    if (box->abandoned) {
        delete box;
    } else {
        box->finished = true;
        box->status = fetch->status;
        // A body of exactly kMaxBytes is still accepted. One without data leaves the box's body
        // empty.
        if (fetch->numBytes <= HttpGet::kMaxBytes && fetch->data) box->body.assign(fetch->data, fetch->numBytes);
        else if (fetch->numBytes > HttpGet::kMaxBytes) box->status = 1;  // marks "too large"
    }
    emscripten_fetch_close(fetch);
}
}  // namespace

struct HttpGet::Transfer {
    FetchBox* box = nullptr;
    ~Transfer() {
        // The browser still holds this pointer in userData until the callback runs, so deleting
        // the box here would leave the callback writing to freed memory.
        if (box && !box->finished) box->abandoned = true;
        else delete box;
    }
};

std::shared_ptr<HttpGet> HttpGet::Start(const std::string& url) {
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<HttpGet> request(new HttpGet(url));
    if (!HttpScheme(url)) {
        request->Finish("\"" + request->shown_ + "\" is not an http or https address");
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->box = new FetchBox;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(kTimeoutSeconds * 1000);
    attr.userData = t->box;
    attr.onsuccess = Finished;
    attr.onerror = Finished;
    emscripten_fetch(&attr, url.c_str());
    request->transfer_ = std::move(t);
    return request;
}

bool HttpGet::Poll() {
    if (done_) return true;
    const FetchBox& box = *transfer_->box;
    if (!box.finished) return false;
    tooLarge_ = box.status == 1;
    if (tooLarge_) Finish(shown_ + " is larger than " + std::to_string(kMaxBytes) + " bytes");
    else if (box.status == 0) Finish("cannot fetch " + shown_);
    else if (box.status < 200 || box.status >= 300) Finish("HTTP " + std::to_string(box.status) + " for " + shown_);
    else {
        // Finish() frees the box, so the body is copied out first.
        body_ = box.body;
        Finish("");
    }
    return true;
}

#else

// Owns both curl handles. The easy handle must leave the multi handle before either is cleaned up,
// and the null checks cover a Start() that got just one of them.
struct HttpGet::Transfer {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    ~Transfer() {
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
    }
};

namespace {
void GlobalInit() {
    // curl's global set-up is not thread-safe; do it once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

std::shared_ptr<HttpGet> HttpGet::Start(const std::string& url) {
    std::shared_ptr<HttpGet> request(new HttpGet(url));
    if (!HttpScheme(url)) {
        request->Finish("\"" + request->shown_ + "\" is not an http or https address");
        return request;
    }
    GlobalInit();
    auto t = std::make_unique<Transfer>();
    t->multi = curl_multi_init();
    t->easy = curl_easy_init();
    if (!t->multi || !t->easy) {
        request->Finish("cannot start a request for " + url);
        return request;
    }
    // A plain pointer is enough for the callback: the request owns the transfer, so the curl
    // handle cannot outlive it.
    HttpGet* self = request.get();
    curl_easy_setopt(t->easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(t->easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t->easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t->easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(t->easy, CURLOPT_MAXREDIRS, 5L);
    // This limit covers the whole transfer, connecting included; the next one caps the connecting
    // part alone.
    curl_easy_setopt(t->easy, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(t->easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(t->easy, CURLOPT_NOSIGNAL, 1L);
    // Refuses a size the server announces up front. A server may announce none, so the write
    // callback also counts the bytes that arrive.
    curl_easy_setopt(t->easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBytes));
    curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, self);
    // The + turns the lambda into a plain function pointer, which the variadic curl_easy_setopt
    // needs.
    curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* me = static_cast<HttpGet*>(user);
        const size_t n = size * count;
        if (me->body_.size() + n > kMaxBytes) {
            me->tooLarge_ = true;
            return 0;  // stops the transfer
        }
        me->body_.append(data, n);
        return n;
    });
    curl_multi_add_handle(t->multi, t->easy);
    request->transfer_ = std::move(t);
    // Gets the transfer going now instead of at the caller's first poll.
    request->Poll();
    return request;
}

bool HttpGet::Poll() {
    if (done_) return true;
    int running = 0;
    if (curl_multi_perform(transfer_->multi, &running) != CURLM_OK) {
        Finish("the request for " + shown_ + " failed");
        return true;
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(transfer_->multi, &queued)) {
        // Only a DONE message carries a result.
        if (msg->msg != CURLMSG_DONE) continue;
        const CURLcode result = msg->data.result;
        long status = 0;
        curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
        // Tested before the general failure, because the callback's own stop reaches here as a
        // curl write error that would hide the real reason.
        if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED)
            Finish(shown_ + " is larger than " + std::to_string(kMaxBytes) + " bytes");
        else if (result != CURLE_OK)
            Finish("cannot fetch " + shown_ + ": " + curl_easy_strerror(result));
        else if (status < 200 || status >= 300)
            Finish("HTTP " + std::to_string(status) + " for " + shown_);
        else
            Finish("");
        // Finish() has freed both handles, so the loop must not read the queue again.
        return true;
    }
    return false;
}

#endif

}  // namespace platform
