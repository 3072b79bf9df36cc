#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hoplark {

struct HLRestResponse {
    bool ok = false;
    long statusCode = 0;
    std::string text;
    std::string error;  // never holds the URL (it may carry a key)
};

// HTTP(S) GET over the libcurl multi interface. Poll() advances transfers and runs finished
// requests' callbacks on the calling (main) thread. TLS peers are always verified; plain HTTP
// is refused except to this machine.
class HLRestClient {
public:
    using Callback = std::function<void(const HLRestResponse&)>;

    HLRestClient();
    ~HLRestClient();
    HLRestClient(const HLRestClient&) = delete;
    HLRestClient& operator=(const HLRestClient&) = delete;

    void Get(const std::string& url, double timeoutSeconds, Callback callback);
    // Runs fn at the next Poll, so failures found before any request answer on a later frame too.
    void Defer(std::function<void()> fn);
    void Poll();
    size_t Pending() const { return requests.size(); }

    // The client the frame loop polls (added to the running engine on first use).
    static HLRestClient& Shared();
    static bool AllowedUrl(std::string_view url);
    static std::string Escape(std::string_view text);

private:
    struct Request;
    void* multi = nullptr;
    std::map<void*, std::unique_ptr<Request>> requests;
    std::vector<std::function<void()>> deferred;
};

}  // namespace hoplark
