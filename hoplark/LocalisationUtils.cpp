#include "hoplark/LocalisationUtils.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/serialization/JsonReader.h"

namespace hoplark {
namespace {

void Fail(const std::function<void(const Location&)>& callback, const std::string& message) {
    engine::Log::Error("An error happened when trying to get country code : " + message);
    if (callback) callback(Location{});
}

std::string TextField(const nlohmann::json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool LocalisationUtils::IsAllowedServiceUrl(const std::string& url) {
    if (StartsWithNoCase(url, "https://")) return true;
    for (const char* local : {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/", "http://[::1]:"})
        if (StartsWithNoCase(url, local)) return true;
    return false;
}

Location LocalisationUtils::ParseLocation(const std::string& text) {
    const auto j = engine::ParseJsonOrThrow<nlohmann::json>(text);
    if (!j.is_object()) throw std::runtime_error("the answer is not a JSON object");
    return {TextField(j, "countryCode"), TextField(j, "region")};
}

void LocalisationUtils::GetLocalisationCode(std::function<void(const Location&)> callback) {
    engine::HttpClient& client = engine::HttpClient::Instance();
    const HLGeolocationSettings* s = HLGeolocationSettings::settings();
    std::string host = s ? s->host : std::string();
    const std::string key = s ? s->apiKey : std::string();
    std::string problem;
    if (host.empty() || key.empty())
        problem = "the geolocation service is not configured";
    else if (!std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c); }))
        problem = "the geolocation API key setting is malformed";
    else if (!IsAllowedServiceUrl(host))
        problem = "the geolocation host must be reached over HTTPS";
    if (!problem.empty()) {
        // An empty address fails through the client like any request, so the answer still comes
        // on a later frame.
        client.Fetch("").Catch([callback, problem](const engine::HttpResponse&) { Fail(callback, problem); });
        return;
    }
    while (!host.empty() && host.back() == '/') host.pop_back();
    const std::string url = engine::HttpClient::BuildUrl(host + "/json/", {{"key", key}});
    client.Fetch(url, {}, s->timeoutSeconds)
        .Then([callback](const engine::HttpResponse& r) {
            Location location;
            try {
                location = ParseLocation(r.body);
            } catch (const std::exception& e) {
                return Fail(callback, e.what());
            }
            if (callback) callback(location);
        })
        .Catch([callback](const engine::HttpResponse& r) {
            Fail(callback, r.timedOut ? "the request timed out" : r.error);
        });
}

}  // namespace hoplark
