#pragma once
// A GET request that never blocks the frame: Start() begins it, Poll() moves
// it on (a routine polls it once a frame, for example from WaitUntil), and the
// body or the error is there once done(). Used for data-folder files when the
// folder is addressed by URL. Only http and https are fetched (redirects
// included), a transfer gives up after kTimeoutSeconds, and a body larger
// than kMaxBytes is refused rather than kept.
#include <memory>
#include <string>

namespace platform {

class HttpGet {
public:
    static constexpr long kTimeoutSeconds = 30;
    static constexpr long kConnectTimeoutSeconds = 10;
    static constexpr size_t kMaxBytes = 16u << 20;

    // Begins a request for `url`. A URL that is not http or https fails at once (done, with the error).
    static std::shared_ptr<HttpGet> Start(const std::string& url);
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // Advances the transfer without waiting; true once it has finished, well or not.
    bool Poll();
    bool done() const { return done_; }
    // Finished with a 2xx answer; body() holds it.
    bool ok() const { return done_ && error_.empty(); }
    const std::string& body() const { return body_; }
    // Why it failed ("HTTP 404 for http://...", "timed out ..."); empty while running or on success.
    // The address in it never carries the user name and password the URL may hold.
    const std::string& error() const { return error_; }
    const std::string& url() const { return url_; }

private:
    struct Transfer;
    explicit HttpGet(std::string url);
    void Finish(const std::string& error);

    std::string url_;
    std::string shown_;  // url_ for messages: without a user name and password
    std::string body_;
    std::string error_;
    bool done_ = false;
    bool tooLarge_ = false;
    std::unique_ptr<Transfer> transfer_;
};

}  // namespace platform
