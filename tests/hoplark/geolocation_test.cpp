#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "SdkFixture.h"
#include "engine/platform/HttpClient.h"

namespace hoplark::test {
namespace {

using engine::LogCapture;

// A stand-in geolocation service on this machine.
class GeoServer {
public:
    std::atomic<int> hits{0};
    std::string lastKey;
    std::string answer = R"({"status":"success","countryCode":"FR","region":"IDF"})";
    int status = 200;
    int delayMs = 0;

    GeoServer() {
        server.Get("/json/", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            lastKey = req.get_param_value("key");
            if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            res.status = status;
            res.set_header("Connection", "close");
            res.set_content(answer, "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~GeoServer() {
        server.stop();
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

class GeolocationTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        rt = std::make_unique<engine::Runtime>();
    }
    void Configure(const std::string& host, const std::string& key = "ABCDE12345fghij", float timeout = 2.f) {
        auto& s = EditSettings<HLGeolocationSettings>();
        s.host = host;
        s.apiKey = key;
        s.timeoutSeconds = timeout;
    }
    // A frame of the game: the web client is polled with the frame, as the app does.
    void Frame() {
        engine::HttpClient::Instance().Poll();
        rt->Step(0.02f);
    }
    // Starts the lookup and runs frames until it answers (bounded in real time).
    std::vector<Location> Lookup() {
        std::vector<Location> answers;
        LocalisationUtils::GetLocalisationCode([&](const Location& l) { answers.push_back(l); });
        EXPECT_TRUE(answers.empty());  // never in the calling frame
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (answers.empty() && std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (int i = 0; i < 5; ++i) Frame();  // and nothing more comes
        return answers;
    }
};

TEST_F(GeolocationTest, AnswerGivesCountryAndRegion) {
    GeoServer server;
    Configure(server.Url() + "/");
    LogCapture log;
    const auto answers = Lookup();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].countryCode, "FR");
    EXPECT_EQ(answers[0].regionCode, "IDF");
    EXPECT_EQ(server.lastKey, "ABCDE12345fghij");
    for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find("ABCDE12345fghij"), std::string::npos);
}

TEST_F(GeolocationTest, AnswerWithoutRegionKeepsTheCountry) {
    GeoServer server;
    server.answer = R"({"countryCode":"JP"})";
    Configure(server.Url());
    const auto answers = Lookup();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].countryCode, "JP");
    EXPECT_EQ(answers[0].regionCode, "");
}

TEST_F(GeolocationTest, FailuresGiveOneErrorLineAndAnEmptyLocation) {
    struct Case {
        const char* name;
        std::string answer;
        int status;
        int delayMs;
        float timeout;
    };
    const Case cases[] = {
        {"bad JSON", "<html>nope", 200, 0, 2.f},
        {"not an object", "[1,2]", 200, 0, 2.f},
        {"nested past the cap", R"({"countryCode": )" + std::string(100000, '[') + std::string(100000, ']') + "}", 200,
         0, 2.f},
        {"error status", R"({"countryCode":"FR"})", 500, 0, 2.f},
        {"time-out", R"({"countryCode":"FR"})", 200, 700, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeoServer server;
        server.answer = c.answer;
        server.status = c.status;
        server.delayMs = c.delayMs;
        Configure(server.Url(), "ABCDE12345fghij", c.timeout);
        LogCapture log;
        const auto answers = Lookup();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(answers[0].countryCode.empty());
        EXPECT_TRUE(answers[0].regionCode.empty());
        EXPECT_EQ(log.Count("An error happened when trying to get country code : "), 1);
        for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find("ABCDE12345fghij"), std::string::npos);
    }
}

TEST_F(GeolocationTest, UnsafeOrMissingSettingsAreRefusedWithoutAnyRequest) {
    GeoServer server;
    struct Case {
        std::string host, key;
    };
    const Case cases[] = {
        {"", "ABCDE12345fghij"},
        {server.Url(), ""},
        {server.Url(), "ABC&x=1"},                // a key that would add parameters
        {"http://example.invalid", "ABCDE12345fghij"},  // plain HTTP leaves this machine only over TLS
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host + " " + c.key);
        Configure(c.host, c.key);
        LogCapture log;
        const auto answers = Lookup();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(answers[0].countryCode.empty());
        EXPECT_EQ(log.Count("An error happened when trying to get country code : "), 1);
    }
    EXPECT_EQ(server.hits.load(), 0);
}

TEST_F(GeolocationTest, TransferErrorsDoNotNameTheHost) {
    // Port 1 has no listener on a test machine: the connection is refused at once, and curl's
    // message names the host it tried.
    for (const std::string host : {"http://127.0.0.1:1", "http://localhost:1/", "http://[::1]:1"}) {
        SCOPED_TRACE(host);
        Configure(host);
        LogCapture log;
        ASSERT_EQ(Lookup().size(), 1u);
        ASSERT_EQ(log.Count("An error happened when trying to get country code : "), 1);
        for (const auto& l : log.Lines())
            for (const char* name : {"127.0.0.1", "localhost", "::1"})
                EXPECT_EQ(l.text.find(name), std::string::npos) << l.text;
    }
}

TEST(GeolocationUrlTest, OnlyHttpsLeavesThisMachineAndNoAddressCarriesCredentials) {
    struct Case {
        const char* host;
        const char* url;  // empty: refused
    };
    const Case cases[] = {
        {"https://geo.example", "https://geo.example/json/?key=K1"},
        {"HTTPS://geo.example/", "https://geo.example/json/?key=K1"},
        {"https://geo.example/api/", "https://geo.example/api/json/?key=K1"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/json/?key=K1"},
        {"http://localhost/", "http://localhost/json/?key=K1"},
        {"http://[::1]:8080", "http://[::1]:8080/json/?key=K1"},
        // Whatever comes before an @ is user information: the request would go to the host after it.
        {"http://127.0.0.1:1@other.host/", ""},
        {"http://localhost@other.host", ""},
        {"https://user:secret@geo.example", ""},
        {"https://@geo.example", ""},
        {"http://user@127.0.0.1:8080", ""},
        {"https://geo.example/?key=other", ""},
        {"https://geo.example/#x", ""},
        {"http://geo.example", ""},
        {"http://127.0.0.1.evil.example/", ""},
        {"http://localhost.evil.example/", ""},
        {"file:///etc/passwd", ""},
        {"ftp://geo.example", ""},
        {"geo.example", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(engine::HttpClient::ServiceUrl(c.host, "/json/", {{"key", "K1"}}, problem), c.url) << c.host;
        EXPECT_EQ(LocalisationUtils::IsAllowedServiceUrl(c.host), *c.url != '\0') << c.host;
        EXPECT_EQ(problem.empty(), *c.url != '\0') << c.host;
    }
}

TEST_F(GeolocationTest, AnAddressWithUserInformationSendsNothing) {
    GeoServer server;
    // Would reach 127.0.0.1 as a user name on another host; with the port it points at our server.
    const std::string tricks[] = {"http://127.0.0.1:1@" + server.Url().substr(7),
                                  "http://x@" + server.Url().substr(7)};
    for (const std::string& host : tricks) {
        Configure(host);
        LogCapture log;
        const auto answers = Lookup();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(answers[0].countryCode.empty());
        EXPECT_TRUE(log.Contains("user information")) << host;
    }
    EXPECT_EQ(server.hits.load(), 0);
}

}  // namespace
}  // namespace hoplark::test
