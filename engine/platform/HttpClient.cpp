/*
 * Runs HTTP GET transfers side by side on one libcurl multi handle, and builds and checks web
 * addresses. Get() creates a Request that stays in the requests map until it is delivered or
 * cancelled; Poll() advances the transfers, Finish() fills in the response and Deliver() runs the
 * callback. Transfers move on only while Poll() is being called, and callbacks run inside it. A
 * request refused early goes through Fail() into the same queue, so callers meet a single path for
 * results. The shared client and the reachability override live in process-wide slots.
 */
#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Lets unique_ptr release curl's C objects with their own cleanup calls on each early return of
// Get().
struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// curl wants its global setup done once, before other use, so each entry point that may come first
// calls this.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Control characters include CR and LF, which would split one header line into two. The cast keeps
// bytes from 0x80 up from counting as negative where char is signed, so UTF-8 text passes.
bool HasControlChars(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// A header name is a token; values may not smuggle extra header lines.
bool IsValidHeader(const std::pair<std::string, std::string>& header) {
    const auto& [name, value] = header;
    if (name.empty() || HasControlChars(name) || HasControlChars(value)) return false;
    // A colon or blank inside the name would end it early and push the rest into the value.
    return name.find_first_of(": \t") == std::string::npos;
}

// Schemes compare without regard to case ("HTTPS://" is https).
bool HasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() < scheme.size()) return false;
    // Only the url side is lowered, so the scheme has to be passed in lower case.
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// Loopback never goes through a proxy; other hosts keep the user's proxy settings.
std::string NoProxyList() {
    std::string list = "127.0.0.1,localhost,::1";
    // Setting CURLOPT_NOPROXY makes curl ignore these variables, so the user's list is joined to
    // the loopback names here. The first variable that is not empty wins; the two are not merged.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            list += ',';
            list += value;
            break;
        }
    }
    return list;
}

std::optional<bool>& ReachabilityOverride() {
    static std::optional<bool> value;
    return value;
}

// Stays empty until Instance() or SetInstance() fills it, so IsReachable() can look without
// creating a client.
std::unique_ptr<HttpClient>& InstanceSlot() {
    static std::unique_ptr<HttpClient> slot;
    return slot;
}

}  // namespace

// Owns the multi handle. Copying is off because two owners would clean up the same handle twice.
struct HttpClient::Multi {
    CURLM* handle = curl_multi_init();
    ~Multi() { curl_multi_cleanup(handle); }
    Multi() = default;
    Multi(const Multi&) = delete;
    Multi& operator=(const Multi&) = delete;
};

// Holds what one transfer needs for as long as it runs. curl keeps raw pointers to this object and
// its error buffer, so it is held by unique_ptr and its address must stay the same while attached.
struct HttpClient::Request {
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, ListDeleter> headers;
    CURLM* attachedTo = nullptr;
    HttpRequestId id = 0;
    Callback callback;
    HttpResponse response;
    std::size_t maxBody = 0;
    bool bodyTooLarge = false;
    std::optional<bool> reachedHost;  // what the transfer says of the connection, when anything
    char errorText[CURL_ERROR_SIZE] = {};

    // The destructor body runs before the members go, so the easy handle leaves the multi handle
    // before it is cleaned up.
    ~Request() { Detach(); }

    void Detach() {
        if (attachedTo != nullptr) curl_multi_remove_handle(attachedTo, easy.get());
        // Makes a repeated call do nothing, as when the destructor runs after Poll() has already
        // detached the request.
        attachedTo = nullptr;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto& request = *static_cast<Request*>(self);
        const size_t bytes = size * count;
        // curl hands over the body in pieces, and the test comes before the append, so the stored
        // body stays within maxBody. With a limit of 100 and 90 bytes held, a piece of 20 is
        // refused whole.
        if (request.response.body.size() + bytes > request.maxBody) {
            request.bodyTooLarge = true;
            return 0;  // aborts the transfer
        }
        request.response.body.append(data, bytes);
        return bytes;
    }
};

HttpPromise& HttpPromise::Then(Handler onSuccess) {
    // The Handlers object is shared with the callback made in Fetch(), which looks up the handler
    // at delivery. A second Then() replaces the first.
    handlers->then = std::move(onSuccess);
    return *this;
}

HttpPromise& HttpPromise::Catch(Handler onFailure) {
    handlers->fail = std::move(onFailure);
    return *this;
}

HttpClient::HttpClient() {
    // Has to come before Multi, whose initialiser already calls into curl.
    InitCurlOnce();
    multi = std::make_unique<Multi>();
}

HttpClient::~HttpClient() {
    finished.clear();
    requests.clear();  // detaches every easy handle before the multi handle goes
}

HttpRequestId HttpClient::Get(std::string_view url, const HttpHeaders& headers, double timeoutSeconds,
                              Callback callback) {
    const HttpRequestId id = nextId++;
    auto request = std::make_unique<Request>();
    request->id = id;
    request->callback = std::move(callback);
    request->maxBody = maxBodyBytes;

    const std::string address(url);
    // The address goes to curl as it is, so blanks and control characters are refused here, not
    // escaped.
    if (address.empty() || HasControlChars(address) || address.find(' ') != std::string::npos) {
        Fail(id, std::move(request), "invalid URL");
        return id;
    }
    const bool secure = HasScheme(address, "https://");
    if (!secure && !HasScheme(address, "http://")) {
        Fail(id, std::move(request), "unsupported URL scheme: only http and https are allowed");
        return id;
    }
    for (const auto& header : headers) {
        if (!IsValidHeader(header)) {
            Fail(id, std::move(request), "invalid request header");
            return id;
        }
        const std::string line = header.first + ": " + header.second;
        // A failed append leaves the old list intact and still owned by the request, so ownership
        // moves only after the null check.
        curl_slist* grown = curl_slist_append(request->headers.get(), line.c_str());
        if (grown == nullptr) {
            Fail(id, std::move(request), "out of memory");
            return id;
        }
        (void)request->headers.release();  // the old nodes now belong to grown
        request->headers.reset(grown);
    }

    request->easy.reset(curl_easy_init());
    CURL* easy = request->easy.get();
    if (easy == nullptr) {
        Fail(id, std::move(request), "cannot create a transfer");
        return id;
    }
    // Never 0 ms, which curl reads as "no limit"; at most a day, so the cast cannot overflow.
    const double seconds = timeoutSeconds > 0 ? std::min(timeoutSeconds, 86400.0) : defaultTimeoutSeconds;
    // 2.5 seconds become 2500 ms, and 0.0001 seconds, cut to 0 by the cast, are raised to 1 ms. A
    // timeout of 0 or less has already been replaced by the default.
    const long timeoutMs = std::max(1L, static_cast<long>(seconds * 1000.0));
    const std::string noProxy = NoProxyList();
    // curl copies string options, so address and noProxy may end with this function. It does not
    // copy the header list or the error buffer, which is why those live in the Request.
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // Keeps curl from using signals for its timeouts, which do not mix well with threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure request may not be redirected to plain HTTP.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    // Can end a transfer as soon as the server announces too large a size; OnBody counts the bytes
    // of one that announces none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "scrapbot");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Request::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorText);
    // Poll() gets back from a finished easy handle to its Request through this pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    if (request->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headers.get());

    if (curl_multi_add_handle(multi->handle, easy) != CURLM_OK) {
        Fail(id, std::move(request), "cannot start the transfer");
        return id;
    }
    // Set only after the add has succeeded, so Detach() does not remove a handle that was never
    // added.
    request->attachedTo = multi->handle;
    requests.emplace(id, std::move(request));
    return id;
}

HttpPromise HttpClient::Fetch(std::string_view url, const HttpHeaders& headers, double timeoutSeconds) {
    auto handlers = std::make_shared<HttpPromise::Handlers>();
    // The lambda and the returned promise share the handlers, so Then() and Catch() can be
    // attached after Fetch() returns: even an immediate failure waits for Poll().
    const HttpRequestId id = Get(url, headers, timeoutSeconds, [handlers](const HttpResponse& response) {
        const auto& handler = response.ok ? handlers->then : handlers->fail;
        if (handler) handler(response);
    });
    return HttpPromise(id, handlers);
}

void HttpClient::Fail(HttpRequestId id, std::unique_ptr<Request> request, std::string error) {
    request->response.error = std::move(error);
    // Enters the map like a started request, so Cancel() works on it too.
    requests.emplace(id, std::move(request));
    finished.push_back(id);  // delivered by the next Poll(), never from inside Get()
}

// Erasing destroys the Request, which detaches its transfer, and the callback will not run. An id
// still waiting in finished is skipped by Deliver(). The result is false for an id that is unknown
// or already delivered.
bool HttpClient::Cancel(HttpRequestId id) { return requests.erase(id) > 0; }

void HttpClient::Finish(Request& request, int result) const {
    HttpResponse& response = request.response;
    curl_easy_getinfo(request.easy.get(), CURLINFO_RESPONSE_CODE, &response.statusCode);
    const auto code = static_cast<CURLcode>(result);
    // A status code shows that a server answered, even with a 404. Other failures, such as a
    // rejected certificate, say nothing either way and leave reachedHost empty.
    if (response.statusCode > 0)
        request.reachedHost = true;
    else if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_CONNECT ||
             code == CURLE_OPERATION_TIMEDOUT)
        request.reachedHost = false;
    if (code == CURLE_OK) {
        // For curl a 404 is a transfer that worked, so success is decided here by the status. The
        // body of such an error answer is kept for the caller.
        response.ok = response.statusCode >= 200 && response.statusCode < 300;
        if (!response.ok) response.error = "HTTP " + std::to_string(response.statusCode);
        return;
    }
    // After a failed transfer the body may be only partly there, so it is not passed on.
    response.body.clear();
    response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    // An abort by OnBody arrives as a plain write error, so the flag is tested first to name the
    // real cause. After that, curl's text for this transfer is preferred to the general one for
    // the code.
    if (request.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED)
        response.error = "response larger than " + std::to_string(request.maxBody) + " bytes";
    else if (request.errorText[0] != '\0')
        response.error = request.errorText;
    else
        response.error = curl_easy_strerror(code);
}

void HttpClient::Poll() {
    // Requests refused by Fail() are in the map as well, so an empty map means there is nothing to
    // deliver.
    if (requests.empty()) return;
    int running = 0;
    curl_multi_perform(multi->handle, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi->handle, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Request* request = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &request);
        const CURLcode result = message->data.result;  // read before the handle is removed
        request->Detach();
        Finish(*request, result);
        finished.push_back(request->id);
    }
    // Called even when no transfer has ended, because Fail() may have queued ids since the last
    // call.
    Deliver();
}

void HttpClient::Deliver() {
    // Callbacks may start or cancel requests; work on a snapshot of what is due now.
    std::vector<HttpRequestId> due;
    // Ids queued during the callbacks, such as that of a Get() refused at once, land in the
    // emptied list and wait for the next Poll().
    due.swap(finished);
    for (const HttpRequestId id : due) {
        const auto it = requests.find(id);
        if (it == requests.end()) continue;  // cancelled by an earlier callback
        // Taken out of the map before the callback runs, so the callback can change the map, or
        // cancel its own id, without destroying the response it is reading.
        const std::unique_ptr<Request> request = std::move(it->second);
        requests.erase(it);
        // An inconclusive transfer leaves the last known answer in place.
        if (request->reachedHost) lastReachable = request->reachedHost;
        if (!request->callback) continue;
        // An exception stops here so that the remaining due requests still get their callbacks.
        try {
            request->callback(request->response);
        } catch (const std::exception& e) {
            Log::Error(std::string("HTTP callback failed: ") + e.what());
        } catch (...) {
            Log::Error("HTTP callback failed");
        }
    }
}

bool HttpClient::IsReachable() {
    if (ReachabilityOverride()) return *ReachabilityOverride();
    const auto& shared = InstanceSlot();
    // With no client yet, or no finding from it, the answer is true.
    return !shared || shared->LastReachability().value_or(true);
}

void HttpClient::SetReachabilityOverride(std::optional<bool> reachable) { ReachabilityOverride() = reachable; }

// The query goes in before the fragment and joins one that is already there: "/p?a=1#top" with b =
// "x y" becomes "/p?a=1&b=x%20y#top".
std::string HttpClient::BuildUrl(std::string_view base, const HttpQuery& query) {
    if (query.empty()) return std::string(base);
    const std::size_t hash = base.find('#');
    const std::string_view path = base.substr(0, hash);
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : base.substr(hash);

    std::string url(path);
    const std::size_t questionMark = path.find('?');
    if (questionMark == std::string_view::npos)
        url += '?';
    else if (url.back() != '?' && url.back() != '&')
        url += '&';
    InitCurlOnce();
    const auto escape = [](const std::string& text) {
        // curl takes a length of 0 to mean strlen, which works for an empty string because its
        // data is terminated.
        char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
        std::string result = escaped ? escaped : "";
        curl_free(escaped);
        return result;
    };
    bool first = true;
    for (const auto& [key, value] : query) {
        if (!first) url += '&';
        first = false;
        url += escape(key);
        url += '=';
        url += escape(value);
    }
    url += fragment;
    return url;
}

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

UrlHandle ParseUrl(std::string_view text) {
    InitCurlOnce();
    UrlHandle url(curl_url());
    // With flags of 0, curl refuses an address without a scheme, such as "host/path".
    if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) return nullptr;
    return url;
}

// A part of a parsed address; nullopt when the address has none.
std::optional<std::string> UrlPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) return std::nullopt;
    std::string text(value);
    curl_free(value);
    return text;
}

}  // namespace

bool HttpClient::IsLoopbackHost(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// On failure returns an empty string and puts the reason in problem; on success problem is left as
// it was.
std::string HttpClient::ServiceUrl(std::string_view base, std::string_view path, const HttpQuery& query,
                                   std::string& problem) {
    const UrlHandle url = ParseUrl(base);
    if (!url) {
        problem = "not a web address";
        return {};
    }
    CURLU* const u = url.get();
    // "http://127.0.0.1:1@other.host/" is a user "127.0.0.1" on other.host: no credentials in a setting.
    if (UrlPart(u, CURLUPART_USER) || UrlPart(u, CURLUPART_PASSWORD) || UrlPart(u, CURLUPART_OPTIONS)) {
        problem = "the address holds user information";
        return {};
    }
    if (UrlPart(u, CURLUPART_QUERY) || UrlPart(u, CURLUPART_FRAGMENT)) {
        problem = "the address holds a query or a fragment";
        return {};
    }
    std::string scheme = UrlPart(u, CURLUPART_SCHEME).value_or("");
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string host = UrlPart(u, CURLUPART_HOST).value_or("");
    if (scheme != "https" && !(scheme == "http" && IsLoopbackHost(host))) {
        problem = "the address must use HTTPS (plain HTTP only to this machine)";
        return {};
    }
    std::string fullPath = UrlPart(u, CURLUPART_PATH).value_or("");
    while (!fullPath.empty() && fullPath.back() == '/') fullPath.pop_back();
    // Trailing slashes were dropped so that "/api/" and "/v1" give "/api/v1". The path brings its
    // own leading slash: "v1" would give "/apiv1".
    fullPath += path;
    bool ok = curl_url_set(u, CURLUPART_PATH, fullPath.c_str(), 0) == CURLUE_OK;
    for (const auto& [key, value] : query) {
        // Key and value are escaped before they are joined, so a value of "a&b" goes in as "a%26b"
        // and stays a single pair.
        char* k = curl_easy_escape(nullptr, key.data(), static_cast<int>(key.size()));
        char* v = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
        ok = ok && k && v &&
             curl_url_set(u, CURLUPART_QUERY, (std::string(k) + "=" + v).c_str(), CURLU_APPENDQUERY) == CURLUE_OK;
        // Both are freed whatever ok says, since a failure in one pair does not end the loop;
        // curl_free accepts null.
        curl_free(k);
        curl_free(v);
    }
    const auto full = ok ? UrlPart(u, CURLUPART_URL) : std::nullopt;
    if (!full) {
        problem = "not a web address";
        return {};
    }
    return *full;
}

std::string HttpClient::WithoutHost(std::string text, std::string_view url, std::string_view label) {
    const UrlHandle parsed = ParseUrl(url);
    const std::string host = parsed ? UrlPart(parsed.get(), CURLUPART_HOST).value_or("") : std::string();
    // The bracketed form is replaced first; otherwise swapping the bare address would leave the
    // label inside brackets. An address that does not parse gives an empty form, and the text
    // comes back unchanged.
    std::vector<std::string> forms{host};
    // Transfer errors name an IPv6 host without its brackets.
    if (host.size() > 2 && host.front() == '[') forms.push_back(host.substr(1, host.size() - 2));
    for (const std::string& form : forms) {
        if (form.empty()) continue;
        // The search resumes after the inserted label, so a label that contains the host itself
        // cannot loop forever.
        for (std::size_t at = text.find(form); at != std::string::npos; at = text.find(form, at + label.size()))
            text.replace(at, form.size(), label);
    }
    return text;
}

std::string HttpClient::Excerpt(std::string_view text, std::size_t max) {
    std::string out;
    for (const char c : text.substr(0, max)) {
        const auto u = static_cast<unsigned char>(c);
        out += (u >= 0x20 && u < 0x7f) ? c : '?';
    }
    if (text.size() > max) out += "...";
    return out;
}

HttpClient& HttpClient::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot = std::make_unique<HttpClient>();
    return *slot;
}

// Replacing the client destroys the old one with its pending requests, whose callbacks then do not
// run, and references from Instance() to it become invalid. After a null client, Instance()
// creates a new one.
void HttpClient::SetInstance(std::unique_ptr<HttpClient> client) { InstanceSlot() = std::move(client); }

}  // namespace engine
