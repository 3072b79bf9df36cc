/*
 * Runs HttpClient against real sockets on the loopback address: a LocalServer answers from its own
 * thread, the test starts requests and pumps Poll, and a Recorder keeps what the callback
 * received. Run in the fixture bundles that cycle for one GET. Callbacks are expected on the
 * thread that calls Poll, which is why Recorder gets by with plain fields and no locks. Separate
 * tests cover TLS refusal, URL building, the static reachability state and the lifetime of
 * clients; those that change shared state put it back at the end.
 */
#include "engine/platform/HttpClient.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/support/ClosedPort.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// A local server on a free port of 127.0.0.1, serving in its own thread.
class LocalServer {
public:
    LocalServer() {
        server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the answer back for up to 300 x 10 ms, about 3 s, and checks stopping on each
            // round so that tearing down the server does not have to sit through the whole delay.
            for (int i = 0; i < 300 && !stopping; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("late", "text/plain");
        });
        server.Get(R"(/size/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            // The whole body is set at once, so its length is announced in the headers and a
            // client can refuse it before reading.
            res.set_content(std::string(std::stoul(req.matches[1]), 'b'), "application/octet-stream");
        });
        // No Content-Length: the size is only known while reading.
        server.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.matches[1]);
            res.set_chunked_content_provider("application/octet-stream",
                                             [total](std::size_t offset, httplib::DataSink& sink) {
                                                 // The provider is called again and again with the
                                                 // offset reached so far. For a total of 5000 it
                                                 // writes 4096 bytes, then 904, and at offset 5000
                                                 // calls done() to end the stream.
                                                 if (offset >= total) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 const std::string piece(std::min<std::size_t>(4096, total - offset), 'c');
                                                 return sink.write(piece.data(), piece.size());
                                             });
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // Points back at itself, so the exchange ends only through the client's own redirect
        // limit.
        server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string text;
            // The parameters are held sorted by key, so the echo lists them in key order and not
            // in the order of the URL.
            for (const auto& [key, value] : req.params) text += "[" + key + "]=[" + value + "]";
            text += "|" + req.get_header_value("X-Test");
            res.set_content(text, "text/plain");
        });
        // Binding happens here and not in the thread, so port is already set when the constructor
        // returns and Url can be used.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // stop() before the accept loop runs would be lost and leave the thread serving forever.
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LocalServer() {
        // The flag goes first so that a waiting /slow handler leaves its loop. The join must come
        // before the members are destroyed, because the handlers and the accept loop use them
        // through this.
        stopping = true;
        server.stop();
        thread.join();
    }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    httplib::Server server;
    std::atomic<bool> stopping = false;
    int port = 0;
    std::thread thread;
};

using test_support::ClosedPort;

// Polls like the frame loop until done() holds or the wait gives up.
bool PollUntil(HttpClient& client, const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
    // A steady clock keeps the limit right even if the system time is changed during the run.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        client.Poll();
        std::this_thread::sleep_for(1ms);
    }
    // Asked once more, so a request finished by the last Poll counts even if the limit passed
    // meanwhile.
    return done();
}

// Records every callback of a request.
struct Recorder {
    int calls = 0;
    HttpResponse last;
    std::thread::id thread;
    // The returned callback points at this Recorder, which must therefore stay in place until the
    // request is delivered, cancelled or dropped with its client.
    HttpClient::Callback Callback() {
        return [this](const HttpResponse& r) {
            ++calls;
            last = r;
            thread = std::this_thread::get_id();
        };
    }
};

class HttpClientTest : public ::testing::Test {
protected:
    // Runs one GET to completion and returns what its callback got.
    HttpResponse Run(const std::string& url, const HttpHeaders& headers = {}, double timeout = 5.0) {
        Recorder rec;
        client.Get(url, headers, timeout, rec.Callback());
        // EXPECT and not ASSERT, because the fatal macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(PollUntil(client, [&] { return rec.calls > 0; })) << url;
        EXPECT_EQ(rec.calls, 1) << url;
        return rec.last;
    }

    // Members are destroyed in reverse order, so the client and its open transfers go before the
    // server they talk to.
    LocalServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, SuccessIsDeliveredOnceAndOnlyInsidePoll) {
    Recorder rec;
    client.Get(server.Url("/ok"), {}, 5.0, rec.Callback());
    std::this_thread::sleep_for(200ms);  // the server has answered by now; nothing may fire without Poll
    EXPECT_EQ(rec.calls, 0);

    ASSERT_TRUE(PollUntil(client, [&] { return rec.calls > 0; }));
    // Further polls would bring out a second delivery of the same request.
    for (int i = 0; i < 20; ++i) client.Poll();
    EXPECT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.thread, std::this_thread::get_id());
    EXPECT_TRUE(rec.last.ok);
    EXPECT_EQ(rec.last.statusCode, 200);
    EXPECT_EQ(rec.last.body, "hello");
    EXPECT_EQ(rec.last.error, "");
    EXPECT_FALSE(rec.last.timedOut);
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, FailuresReportStatusAndError) {
    struct Case {
        std::string name;
        std::string url;
        long status;
        std::string body;
    };
    // Status 0 stands for no HTTP answer at all. The endless redirect reports 302, the status of
    // the last answer received before the client gave up. The file URL names a file found on Unix
    // systems, so the empty body shows that nothing was read from it.
    const Case cases[] = {
        {"not found", server.Url("/missing"), 404, "not here"},
        {"endless redirects", server.Url("/loop"), 302, ""},
        {"connection refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok", 0, ""},
        {"file scheme", "file:///etc/passwd", 0, ""},
        {"ftp scheme", "ftp://127.0.0.1/x", 0, ""},
        {"empty url", "", 0, ""},
        {"url with a line break", server.Url("/ok\r\nX-Evil: 1"), 0, ""},
    };
    for (const Case& c : cases) {
        const HttpResponse r = Run(c.url);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.statusCode, c.status) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
        EXPECT_FALSE(r.timedOut) << c.name;
    }
    EXPECT_EQ(Run(server.Url("/missing")).error, "HTTP 404");
}

TEST_F(HttpClientTest, FollowsAFewRedirects) {
    const HttpResponse r = Run(server.Url("/redirect"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.body, "hello");
}

TEST_F(HttpClientTest, SchemeIsCaseInsensitive) {
    std::string url = server.Url("/ok");
    // Replaces the four letters of "http" and leaves the rest of the URL as it was.
    url.replace(0, 4, "HTTP");
    EXPECT_TRUE(Run(url).ok);
}

TEST_F(HttpClientTest, SlowServerTimesOut) {
    const auto start = std::chrono::steady_clock::now();
    const HttpResponse r = Run(server.Url("/slow"), {}, 0.3);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.error.empty());
    // The handler holds its answer for about 3 s, so finishing under 2.5 s means the client itself
    // ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "waited for the server instead";

    // A time-out too small to count in milliseconds still limits the wait.
    EXPECT_TRUE(Run(server.Url("/slow"), {}, 1e-9).timedOut);
    // start is not reset, so this bound covers both waits together: 0.3 s for the first and next
    // to nothing for the second.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms) << "a tiny time-out meant no limit";
    // Out-of-range time-outs fall back to sane limits.
    EXPECT_TRUE(Run(server.Url("/ok"), {}, std::numeric_limits<double>::infinity()).ok);
    // NaN fails every ordered comparison, so a plain clamp to a range would let it through.
    EXPECT_TRUE(Run(server.Url("/ok"), {}, std::numeric_limits<double>::quiet_NaN()).ok);
}

TEST_F(HttpClientTest, BodiesOverTheCapFail) {
    // The cap is inclusive: 1000 bytes pass and 1001 fail. The /size paths announce their length
    // up front, while the /chunked ones make the client count as it reads; at 5000000 bytes the
    // cap is passed long before the stream ends.
    client.SetMaxBodyBytes(1000);
    EXPECT_TRUE(Run(server.Url("/size/1000")).ok);
    EXPECT_TRUE(Run(server.Url("/chunked/1000")).ok);
    for (const char* path : {"/size/1001", "/chunked/1001", "/chunked/5000000"}) {
        const HttpResponse r = Run(server.Url(path));
        EXPECT_FALSE(r.ok) << path;
        EXPECT_NE(r.error.find("larger than 1000 bytes"), std::string::npos) << path << ": " << r.error;
        // The part read before the cap was hit is not handed out as if it were a body.
        EXPECT_TRUE(r.body.empty()) << path;
    }
}

TEST_F(HttpClientTest, DefaultCapIsOneMegabyte) {
    // 1048576 is 1024 x 1024, so the default cap is inclusive as well.
    EXPECT_TRUE(Run(server.Url("/size/1048576")).ok);
    EXPECT_FALSE(Run(server.Url("/size/1048577")).ok);
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack) {
    Recorder rec;
    const HttpRequestId id = client.Get(server.Url("/slow"), {}, 5.0, rec.Callback());
    // One Poll before the cancel, so that the request may already be under way when it is
    // withdrawn.
    client.Poll();
    EXPECT_TRUE(client.Cancel(id));
    // The first call removed the request, so its id is no longer known.
    EXPECT_FALSE(client.Cancel(id));
    EXPECT_EQ(client.PendingCount(), 0u);
    Recorder other;
    // A second request keeps Poll turning after the cancel, which gives a stray callback of the
    // first the chance to show up.
    client.Get(server.Url("/ok"), {}, 5.0, other.Callback());
    ASSERT_TRUE(PollUntil(client, [&] { return other.calls > 0; }));
    EXPECT_EQ(rec.calls, 0);
}

TEST_F(HttpClientTest, CallbacksMayCancelAndStartRequests) {
    Recorder second, chained;
    // Captured by reference and filled in below. That works because no callback fires before Poll
    // runs, so the first one sees the real id and not 0.
    HttpRequestId secondId = 0;
    // Both fail at once and are due in the same Poll; the first cancels the second.
    client.Get("bad://one", {}, 1.0, [&](const HttpResponse&) {
        EXPECT_TRUE(client.Cancel(secondId));
        // Starting a request from inside a callback means Poll must cope with its requests
        // changing while it delivers them.
        client.Get(server.Url("/ok"), {}, 5.0, chained.Callback());
    });
    secondId = client.Get("bad://two", {}, 1.0, second.Callback());
    ASSERT_TRUE(PollUntil(client, [&] { return chained.calls > 0; }));
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(chained.last.body, "hello");
}

TEST_F(HttpClientTest, ThrowingCallbackIsLoggedAndOthersStillRun) {
    LogCapture log;
    Recorder after;
    client.Get("bad://x", {}, 1.0, [](const HttpResponse&) { throw std::runtime_error("boom"); });
    client.Get("bad://y", {}, 1.0, after.Callback());
    // A single Poll is enough, since neither request reaches the network. The exception must not
    // leave Poll, nor stop the delivery to the second callback.
    client.Poll();
    EXPECT_EQ(after.calls, 1);
    EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(HttpClientTest, PromiseRunsThenOrCatch) {
    int thens = 0, catches = 0;
    std::string seen;
    // The handlers are attached after the request has started; nothing is lost because delivery
    // waits for Poll.
    client.Fetch(server.Url("/ok"))
        .Then([&](const HttpResponse& r) {
            ++thens;
            seen = r.body;
        })
        .Catch([&](const HttpResponse&) { ++catches; });
    ASSERT_TRUE(PollUntil(client, [&] { return thens + catches > 0; }));
    EXPECT_EQ(thens, 1);
    EXPECT_EQ(seen, "hello");

    client.Fetch(server.Url("/missing"), {}, 5.0)
        .Then([&](const HttpResponse&) { ++thens; })
        .Catch([&](const HttpResponse& r) {
            ++catches;
            seen = r.error;
        });
    // Waits on catches alone: thens is still 1 from the first half, so the sum used above would
    // hold at once and Poll would never run.
    ASSERT_TRUE(PollUntil(client, [&] { return catches > 0; }));
    EXPECT_EQ(thens, 1);
    EXPECT_EQ(seen, "HTTP 404");
}

TEST_F(HttpClientTest, HeadersAreSentAndInjectionRefused) {
    // No query was sent, so nothing stands before the bar in the echoed text.
    EXPECT_EQ(Run(server.Url("/echo"), {{"X-Test", "value 1"}}).body, "|value 1");
    // A line break inside a value would end the header and begin another one on the wire. A colon
    // in the name would shift where the value starts, and an empty name makes no header at all.
    const HttpHeaders bad[] = {
        {{"X-Test", "a\r\nX-Evil: 1"}},
        {{"X-Test", "a\nb"}},
        {{"X-Bad: name", "v"}},
        {{"", "v"}},
    };
    for (const auto& headers : bad) {
        const HttpResponse r = Run(server.Url("/echo"), headers);
        EXPECT_FALSE(r.ok) << headers[0].first;
        // The exact text shows that the client itself turned the request down and the server never
        // judged it.
        EXPECT_EQ(r.error, "invalid request header");
    }
}

TEST_F(HttpClientTest, BuiltQueryReachesTheServerUnchanged) {
    // The values hold characters with a meaning of their own in a URL, which must be escaped to
    // arrive intact. The plus sign matters too, as servers commonly decode a bare one as a space.
    const HttpQuery query = {{"key", "a&b=c"}, {"hash", "#frag"}, {"path", "../x/?y"}, {"text", "caf\xc3\xa9 +1"}};
    const HttpResponse r = Run(HttpClient::BuildUrl(server.Url("/echo"), query));
    ASSERT_TRUE(r.ok) << r.error;
    // The order is that of the sorted keys, and nothing follows the bar because no X-Test header
    // was sent.
    EXPECT_EQ(r.body, "[hash]=[#frag][key]=[a&b=c][path]=[../x/?y][text]=[caf\xc3\xa9 +1]|");
}

// A server with a self-signed certificate must be refused: peer verification stays on.
TEST(HttpClientTls, UntrustedCertificateIsRefused) {
    test::TempDir dir;
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                                key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "openssl is needed to make a test certificate";
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);

    HttpClient client;
    Recorder rec;
    client.Get("https://127.0.0.1:" + std::to_string(port) + "/ok", {}, 5.0, rec.Callback());
    const bool done = PollUntil(client, [&] { return rec.calls > 0; });
    // Stopped and joined before the next ASSERT, which may return early: destroying a std::thread
    // that is still joinable ends the process.
    server.stop();
    thread.join();
    ASSERT_TRUE(done);
    EXPECT_FALSE(rec.last.ok);
    EXPECT_EQ(rec.last.body, "");
    EXPECT_NE(rec.last.error.find("certificate"), std::string::npos) << rec.last.error;
}

TEST(HttpClientUrl, BuildUrlJoinsAndEscapes) {
    struct Case {
        std::string base;
        HttpQuery query;
        std::string expected;
    };
    // A URL that already has a query is extended with "&", and one ending in "?" gets no second
    // separator. A fragment stays last, so the query goes in before "#top". Without parameters the
    // base comes back unchanged.
    const Case cases[] = {
        {"https://h/json/", {{"key", "ABC123"}}, "https://h/json/?key=ABC123"},
        {"https://h/p?a=1", {{"b", "2"}}, "https://h/p?a=1&b=2"},
        {"https://h/p?", {{"b", "2"}}, "https://h/p?b=2"},
        {"https://h/p#top", {{"b", "x y"}}, "https://h/p?b=x%20y#top"},
        {"https://h/p", {{"k&", "v=&#"}}, "https://h/p?k%26=v%3D%26%23"},
        {"https://h/p", {}, "https://h/p"},
    };
    for (const Case& c : cases) EXPECT_EQ(HttpClient::BuildUrl(c.base, c.query), c.expected) << c.base;
}

TEST(HttpClientReachability, ReachableUnlessOverridden) {
    EXPECT_TRUE(HttpClient::IsReachable());
    HttpClient::SetReachabilityOverride(false);
    EXPECT_FALSE(HttpClient::IsReachable());
    HttpClient::SetReachabilityOverride(true);
    EXPECT_TRUE(HttpClient::IsReachable());
    // An empty value removes the override instead of setting one, so the answer no longer depends
    // on the false and true forced above.
    HttpClient::SetReachabilityOverride(std::nullopt);
    EXPECT_TRUE(HttpClient::IsReachable());
}

TEST(HttpClientReachability, FollowsTheSharedClientsLatestTransfer) {
    LocalServer server;
    // Reachability is asked through a static call, so the transfers have to go through the shared
    // client and not a local one.
    HttpClient::SetInstance(std::make_unique<HttpClient>());
    HttpClient& client = HttpClient::Instance();
    // A failed ASSERT leaves just this lambda; the loop below still goes on to its next step.
    const auto fetch = [&](const std::string& url) {
        Recorder rec;
        client.Get(url, {}, 5.0, rec.Callback());
        ASSERT_TRUE(PollUntil(client, [&] { return rec.calls == 1; })) << url;
    };
    const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    const struct {
        std::string url;
        bool reachable;
    } steps[] = {
        {refused, false},
        {"bad://x", false},  // a request that never left says nothing of the connection
        {server.Url("/missing"), true},  // an error status is still an answer
        {refused, false},
        {server.Url("/ok"), true},
    };
    for (const auto& step : steps) {
        fetch(step.url);
        EXPECT_EQ(HttpClient::IsReachable(), step.reachable) << step.url;
    }
    HttpClient::SetReachabilityOverride(false);
    // The override wins although the latest transfer succeeded.
    EXPECT_FALSE(HttpClient::IsReachable());
    HttpClient::SetReachabilityOverride(std::nullopt);
    HttpClient::SetInstance(std::make_unique<HttpClient>());
    EXPECT_TRUE(HttpClient::IsReachable());
}

TEST(HttpClientLifetime, DestroyingTheClientDropsPendingCallbacks) {
    LocalServer server;
    Recorder rec;
    {
        // The inner scope destroys the client with requests still open. The Recorder lives outside
        // it, so a late callback would be counted instead of writing to a dead object.
        HttpClient client;
        client.Get(server.Url("/slow"), {}, 5.0, rec.Callback());
        client.Get("bad://x", {}, 1.0, rec.Callback());
        client.Poll();
        rec.calls = 0;  // the bad one may have been delivered already
        client.Get(server.Url("/ok"), {}, 5.0, rec.Callback());
    }
    EXPECT_EQ(rec.calls, 0);
}

TEST(HttpClientLifetime, InstanceCanBeReplaced) {
    auto mine = std::make_unique<HttpClient>();
    // Ownership moves to HttpClient in the next step; raw is kept just to compare addresses.
    HttpClient* const raw = mine.get();
    HttpClient::SetInstance(std::move(mine));
    EXPECT_EQ(&HttpClient::Instance(), raw);
    HttpClient::SetInstance(nullptr);
    EXPECT_NE(&HttpClient::Instance(), nullptr);
}

}  // namespace
}  // namespace engine
