#pragma once
// A tiny HTTP server on 127.0.0.1 for tests of GET requests: it answers each
// GET from a table of paths, 404 for the rest, optionally after a delay, and
// counts the requests it served. It stops when destroyed.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testing_support {

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();

    // Serves `body` with `status` for the path ("/lang/English.json").
    void Serve(const std::string& path, const std::string& body, int status = 200);
    // Every answer waits this long before it is sent.
    void SetDelay(std::chrono::milliseconds delay) { delayMs_ = static_cast<int>(delay.count()); }
    // "http://127.0.0.1:PORT"
    std::string Url() const;
    int requests() const { return requests_; }

private:
    void Run();
    void Answer(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> delayMs_{0};
    std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> files_;
    std::thread thread_;
};

}  // namespace testing_support
