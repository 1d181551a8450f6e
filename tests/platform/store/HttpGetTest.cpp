// GET requests that never block a frame, against a server on 127.0.0.1.
#include "platform/store/HttpGet.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using platform::HttpGet;
using testing_support::LocalHttpServer;

namespace {

// Polls as a routine would once a frame, up to about five seconds.
bool PollUntilDone(HttpGet& get) {
    for (int i = 0; i < 500 && !get.Poll(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return get.done();
}

TEST(HttpGet, ASlowAnswerIsWaitedForAcrossPollsAndItsBodyKept) {
    LocalHttpServer server;
    server.Serve("/lang/English.json", R"({"items": {}})");
    server.SetDelay(std::chrono::milliseconds(200));
    auto get = HttpGet::Start(server.Url() + "/lang/English.json");
    EXPECT_FALSE(get->Poll()) << "the first polls return while the server still waits";
    ASSERT_TRUE(PollUntilDone(*get));
    EXPECT_TRUE(get->ok()) << get->error();
    EXPECT_EQ(get->body(), R"({"items": {}})");
    EXPECT_EQ(server.requests(), 1);
}

TEST(HttpGet, FailuresFinishWithAMessageAndNoBody) {
    LocalHttpServer server;
    server.Serve("/broken", "oops", 500);
    std::string closedPort;
    {
        LocalHttpServer gone;
        closedPort = gone.Url();
    }
    struct Case {
        std::string url;
        std::string message;
    };
    const Case cases[] = {
        {server.Url() + "/missing.json", "HTTP 404"},
        {server.Url() + "/broken", "HTTP 500"},
        {closedPort + "/x", "cannot fetch"},
        // Only http and https: a data-folder URL can never read local files or other services.
        {"file:///etc/passwd", "not an http or https address"},
        {"gopher://127.0.0.1/", "not an http or https address"},
    };
    for (const Case& c : cases) {
        auto get = HttpGet::Start(c.url);
        ASSERT_TRUE(PollUntilDone(*get)) << c.url;
        EXPECT_FALSE(get->ok()) << c.url;
        EXPECT_NE(get->error().find(c.message), std::string::npos) << c.url << ": " << get->error();
        EXPECT_TRUE(get->body().empty()) << c.url;
    }
    // Credentials in an address never reach the message (and so the log).
    for (const std::string& url : {"http://user:secret@" + closedPort.substr(7) + "/x", std::string("ftp://user:secret@host/x")}) {
        auto get = HttpGet::Start(url);
        ASSERT_TRUE(PollUntilDone(*get)) << url;
        EXPECT_EQ(get->error().find("secret"), std::string::npos) << get->error();
        EXPECT_NE(get->error().find("***@"), std::string::npos) << get->error();
    }
}

}  // namespace
