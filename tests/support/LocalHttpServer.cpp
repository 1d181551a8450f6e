/*
 * Serves canned answers from one background thread, one connection at a time. The constructor
 * opens the socket and starts Run, which accepts clients and hands each to Answer. Tests call
 * Serve from their own thread, so the path table is guarded by a mutex, while the stop flag,
 * counter and delay are atomics.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

LocalHttpServer::LocalHttpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;  // any free port
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // Listening starts before the constructor returns, so an early client waits in the queue
    // instead of being refused.
    listen(listener_, 8);
    socklen_t len = sizeof addr;
    // The system chose the port at bind; this reads it back for Url.
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
}

LocalHttpServer::~LocalHttpServer() {
    // Stop, join, then close: the thread polls the listener until it ends, so the descriptor must
    // outlive it.
    stopping_ = true;
    thread_.join();
    close(listener_);
}

void LocalHttpServer::Serve(const std::string& path, const std::string& body, int status) {
    std::lock_guard lock(mutex_);
    files_[path] = {status, body};
}

std::string LocalHttpServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LocalHttpServer::Run() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The 20 ms limit lets the loop notice stopping_ even when no client comes.
        if (poll(&p, 1, 20) <= 0) continue;
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        Answer(client);
        close(client);
    }
}

void LocalHttpServer::Answer(int client) {
    std::string request;
    char buf[1024];
    // Headers may arrive in pieces, so reading goes on to the blank line that ends them. A client
    // silent for 2 s is dropped, unanswered and uncounted.
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd p{client, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0) return;
        const ssize_t n = read(client, buf, sizeof buf);
        if (n <= 0) return;
        request.append(buf, static_cast<size_t>(n));
    }
    // Counted before the lookup and the delay, so 404s count too.
    ++requests_;
    // "GET /path HTTP/1.1"
    const size_t a = request.find(' '), b = request.find(' ', a + 1);
    // For "GET /a.json HTTP/1.1", a is 3 and b is 11, so 7 characters from index 4 give "/a.json".
    const std::string path = request.substr(a + 1, b - a - 1);
    int status = 404;
    std::string body = "not here";
    {
        // The lock covers only the copy, so Serve is not held up during the delay.
        std::lock_guard lock(mutex_);
        if (auto it = files_.find(path); it != files_.end()) std::tie(status, body) = it->second;
    }
    // Sleeping in 10 ms steps lets the destructor cut a long delay short. A delay of 25 takes
    // three steps.
    for (int waited = 0; waited < delayMs_ && !stopping_; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
    const std::string answer = head + body;
    // write may take only part of the answer, so the loop resumes from what was sent.
    for (size_t sent = 0; sent < answer.size();) {
        const ssize_t n = write(client, answer.data() + sent, answer.size() - sent);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

}  // namespace testing_support
