// The geolocation service: its answer, and the host setting its address is built from. An accepted
// address leaves this machine only over HTTPS.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/HttpClient.h"
#include "hoplark/LocalisationUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        (void)hoplark::LocalisationUtils::ParseLocation(text);
    } catch (const std::exception&) {
    }
    std::string problem;
    const std::string url = engine::HttpClient::ServiceUrl(text, "/json/", {{"key", "ABCDE12345fghij"}}, problem);
    if (!url.empty() && !url.starts_with("https://")) {
        bool local = false;
        for (const std::string_view host : {"http://127.0.0.1", "http://localhost", "http://[::1]"})
            local = local || (url.starts_with(host) && (url[host.size()] == ':' || url[host.size()] == '/'));
        if (!local) std::abort();
    }
    (void)engine::HttpClient::WithoutHost(text, text, "<host>");
    return 0;
}
