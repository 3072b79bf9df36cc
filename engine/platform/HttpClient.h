#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpResponse {
    bool ok = false;       // the transfer finished with a 2xx status
    long statusCode = 0;   // 0 when no answer arrived
    std::string body;      // kept for HTTP error statuses too; empty when the transfer failed
    std::string error;     // empty when ok
    bool timedOut = false;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
using HttpQuery = std::vector<std::pair<std::string, std::string>>;
using HttpRequestId = uint64_t;

// Promise-style view of one request: Then runs on success, Catch on any failure; both from Poll().
class HttpPromise {
public:
    using Handler = std::function<void(const HttpResponse&)>;

    HttpPromise& Then(Handler onSuccess);
    HttpPromise& Catch(Handler onFailure);
    HttpRequestId Id() const { return id; }

private:
    friend class HttpClient;
    struct Handlers {
        Handler then;
        Handler fail;
    };
    HttpPromise(HttpRequestId requestId, std::shared_ptr<Handlers> shared)
        : id(requestId), handlers(std::move(shared)) {}

    HttpRequestId id;
    std::shared_ptr<Handlers> handlers;
};

// HTTP(S) GET requests on the libcurl multi interface, driven by Poll() once per frame. Every
// request's callback runs exactly once, on the thread calling Poll(), unless it is cancelled.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    static constexpr double defaultTimeoutSeconds = 30.0;
    static constexpr std::size_t defaultMaxBodyBytes = 1u << 20;
    static constexpr long maxRedirects = 3;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A timeout of zero or less (or NaN) means the default; at most a day.
    // Bad URLs and headers fail through the callback, in the next Poll().
    HttpRequestId Get(std::string_view url, const HttpHeaders& headers, double timeoutSeconds, Callback callback);
    HttpPromise Fetch(std::string_view url, const HttpHeaders& headers = {},
                      double timeoutSeconds = defaultTimeoutSeconds);

    // The request's callback will not run. False when the id is unknown or already delivered.
    bool Cancel(HttpRequestId id);
    // Advances transfers and delivers finished requests' callbacks.
    void Poll();
    std::size_t PendingCount() const { return requests.size(); }

    // What this client's latest delivered transfer said of the connection; empty before any.
    std::optional<bool> LastReachability() const { return lastReachable; }

    // Answers larger than this fail instead of filling memory.
    void SetMaxBodyBytes(std::size_t bytes) { maxBodyBytes = bytes; }

    // The override when set; else what the latest transfer of the process-wide client said (an answer
    // of any status: reachable; no host, no connection or a time-out: not); reachable before any.
    static bool IsReachable();
    static void SetReachabilityOverride(std::optional<bool> reachable);

    // base + "?" + escaped key=value pairs; outside values cannot add parameters or change the path.
    static std::string BuildUrl(std::string_view base, const HttpQuery& query);

    // The address of `path` (from "/") under a service's base address taken from a setting, with the
    // query escaped. The base must be https, or plain http to this machine, with no user information,
    // query or fragment; otherwise empty, with the reason in `problem`.
    static std::string ServiceUrl(std::string_view base, std::string_view path, const HttpQuery& query,
                                  std::string& problem);
    static bool IsLoopbackHost(std::string_view host);  // as the URL parser gives it: "[::1]" bracketed
    // A transfer error without the host of `url`: hosts are settings and stay out of the log.
    static std::string WithoutHost(std::string text, std::string_view url, std::string_view label);
    // What may be logged of an answer: printable ASCII, at most `max` characters, "..." when cut.
    static std::string Excerpt(std::string_view text, std::size_t max = 48);

    // The process-wide client that the frame loop polls.
    static HttpClient& Instance();
    static void SetInstance(std::unique_ptr<HttpClient> client);

private:
    struct Request;
    struct Multi;

    void Fail(HttpRequestId id, std::unique_ptr<Request> request, std::string error);
    void Finish(Request& request, int result) const;
    void Deliver();

    std::unique_ptr<Multi> multi;
    std::map<HttpRequestId, std::unique_ptr<Request>> requests;
    std::vector<HttpRequestId> finished;  // in completion order, waiting for delivery
    HttpRequestId nextId = 1;
    std::size_t maxBodyBytes = defaultMaxBodyBytes;
    std::optional<bool> lastReachable;
};

}  // namespace engine
