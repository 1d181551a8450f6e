#include "platform/store/HttpGet.h"

#include <curl/curl.h>

#include <mutex>

namespace platform {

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

bool HttpScheme(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }
}  // namespace

HttpGet::HttpGet(std::string url) : url_(std::move(url)) {}
HttpGet::~HttpGet() = default;

void HttpGet::Finish(const std::string& error) {
    done_ = true;
    error_ = error;
    if (!error.empty()) body_.clear();
    transfer_.reset();
}

std::shared_ptr<HttpGet> HttpGet::Start(const std::string& url) {
    std::shared_ptr<HttpGet> request(new HttpGet(url));
    if (!HttpScheme(url)) {
        request->Finish("\"" + url + "\" is not an http or https address");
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
    HttpGet* self = request.get();
    curl_easy_setopt(t->easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(t->easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t->easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(t->easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(t->easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(t->easy, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(t->easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(t->easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(t->easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBytes));
    curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, self);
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
    request->Poll();
    return request;
}

bool HttpGet::Poll() {
    if (done_) return true;
    int running = 0;
    if (curl_multi_perform(transfer_->multi, &running) != CURLM_OK) {
        Finish("the request for " + url_ + " failed");
        return true;
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(transfer_->multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const CURLcode result = msg->data.result;
        long status = 0;
        curl_easy_getinfo(transfer_->easy, CURLINFO_RESPONSE_CODE, &status);
        if (tooLarge_ || result == CURLE_FILESIZE_EXCEEDED)
            Finish(url_ + " is larger than " + std::to_string(kMaxBytes) + " bytes");
        else if (result != CURLE_OK)
            Finish("cannot fetch " + url_ + ": " + curl_easy_strerror(result));
        else if (status < 200 || status >= 300)
            Finish("HTTP " + std::to_string(status) + " for " + url_);
        else
            Finish("");
        return true;
    }
    return false;
}

}  // namespace platform
