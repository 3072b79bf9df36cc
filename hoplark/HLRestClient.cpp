/*
 * Runs HTTP GETs without blocking the frame. Get builds a Request that owns the curl handle and
 * its buffers and keeps it in a map keyed by that handle; Poll, called once per frame by an engine
 * system, advances the transfers, takes the finished ones out and then runs their callbacks. A
 * refused URL goes through the deferred queue, so a callback runs from Poll and not from inside
 * Get.
 */
#include "hoplark/HLRestClient.h"

#include <curl/curl.h>

#include <mutex>
#include <vector>

#include "engine/core/Runtime.h"

namespace hoplark {
namespace {

constexpr size_t kMaxBody = 1u << 20;

// Both the constructor and the static Escape call this, because Escape can run before a client
// exists.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A body of exactly 1,048,576 bytes still fits. One byte more returns 0, which curl takes as a
// write error: Poll then answers with ok false and the text received so far.
size_t WriteBody(char* data, size_t size, size_t n, void* user) {
    auto* body = static_cast<std::string*>(user);
    const size_t bytes = size * n;
    if (body->size() + bytes > kMaxBody) return 0;  // too large: fail the transfer
    body->append(data, bytes);
    return bytes;
}

// Polls the shared client once per frame.
class RestSystem : public engine::System {
public:
    void OnUpdate(float) override { HLRestClient::Shared().Poll(); }
};

}  // namespace

// curl keeps raw pointers to body and errorBuffer, so a Request must not move while its handle
// lives. The map moves only the unique_ptr, never the Request itself.
struct HLRestClient::Request {
    CURL* easy = nullptr;
    std::string body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Callback callback;
    ~Request() {
        if (easy) curl_easy_cleanup(easy);
    }
};

HLRestClient::HLRestClient() {
    GlobalInit();
    multi = curl_multi_init();
}

// Handles are detached first, then freed with their Requests, and the multi handle goes last.
// Callbacks still waiting are dropped without being called.
HLRestClient::~HLRestClient() {
    for (auto& [easy, req] : requests) curl_multi_remove_handle(static_cast<CURLM*>(multi), req->easy);
    requests.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi));
}

bool HLRestClient::AllowedUrl(std::string_view url) {
    if (url.rfind("https://", 0) == 0) return true;
    for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/", "http://[::1]:"})
        if (url.rfind(local, 0) == 0) return true;
    return false;
}

std::string HLRestClient::Escape(std::string_view text) {
    GlobalInit();
    char* e = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

void HLRestClient::Get(const std::string& url, double timeoutSeconds, Callback callback) {
    if (!AllowedUrl(url)) {
        Defer([cb = std::move(callback)] {
            if (cb) cb(HLRestResponse{false, 0, {}, "refused: only HTTPS hosts may be reached"});
        });
        return;
    }
    auto req = std::make_unique<Request>();
    req->callback = std::move(callback);
    req->easy = curl_easy_init();
    CURL* e = req->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so the URL checked above is the one requested; a 302 reaches the
    // callback as an error.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);  // one-off lookups: leave no idle connection behind
    // Zero or a negative timeout means 10 seconds; 2.5 becomes 2500 ms.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>((timeoutSeconds > 0 ? timeoutSeconds : 10.0) * 1000));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &req->body);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, req->errorBuffer);
    curl_multi_add_handle(static_cast<CURLM*>(multi), e);
    requests.emplace(e, std::move(req));
}

void HLRestClient::Defer(std::function<void()> fn) { deferred.push_back(std::move(fn)); }

void HLRestClient::Poll() {
    std::vector<std::function<void()>> now;
    // Swapping first lets a deferred function call Defer again: the new entry waits for the next
    // Poll and does not disturb this loop.
    now.swap(deferred);
    for (auto& fn : now) fn();
    std::vector<std::pair<Callback, HLRestResponse>> done;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const auto it = requests.find(msg->easy_handle);
        if (it == requests.end()) continue;
        std::unique_ptr<Request> req = std::move(it->second);
        requests.erase(it);
        curl_multi_remove_handle(static_cast<CURLM*>(multi), req->easy);
        HLRestResponse r;
        curl_easy_getinfo(req->easy, CURLINFO_RESPONSE_CODE, &r.statusCode);
        if (msg->data.result != CURLE_OK) {
            r.error = req->errorBuffer[0] ? req->errorBuffer : curl_easy_strerror(msg->data.result);
        } else if (r.statusCode < 200 || r.statusCode >= 300) {
            // A 404 gives ok false and "HTTP/1.1 404" as the error, while the body is still handed
            // over in text.
            r.error = "HTTP/1.1 " + std::to_string(r.statusCode);
        } else {
            r.ok = true;
        }
        r.text = std::move(req->body);
        done.emplace_back(std::move(req->callback), std::move(r));
    }
    // Callbacks wait until the loop above is done and their requests have left the map, so one may
    // start a new Get from here.
    for (auto& [cb, r] : done)
        if (cb) cb(r);
}

HLRestClient& HLRestClient::Shared() {
    static HLRestClient client;
    // Checked on each call, so a runtime that lacks the system gets one. With no runtime, the
    // owner of the frame has to call Poll itself.
    if (engine::Runtime* rt = engine::Runtime::Current(); rt && !rt->GetSystem<RestSystem>())
        rt->AddSystem(std::make_unique<RestSystem>());
    return client;
}

}  // namespace hoplark
