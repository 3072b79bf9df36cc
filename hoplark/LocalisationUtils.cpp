#include "hoplark/LocalisationUtils.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "hoplark/HLRestClient.h"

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

}  // namespace

Location LocalisationUtils::ParseLocation(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("the answer is not a JSON object");
    return {TextField(j, "countryCode"), TextField(j, "region")};
}

void LocalisationUtils::GetLocalisationCode(std::function<void(const Location&)> callback) {
    HLRestClient& client = HLRestClient::Shared();
    const HLGeolocationSettings* s = HLGeolocationSettings::settings();
    std::string host = s ? s->host : std::string();
    const std::string key = s ? s->apiKey : std::string();
    const auto later = [&client, callback](const std::string& message) {
        client.Defer([callback, message] { Fail(callback, message); });
    };
    if (host.empty() || key.empty()) return later("the geolocation service is not configured");
    if (!std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c); }))
        return later("the geolocation API key setting is malformed");
    while (!host.empty() && host.back() == '/') host.pop_back();
    const std::string url = host + "/json/?key=" + HLRestClient::Escape(key);
    client.Get(url, s->timeoutSeconds, [callback](const HLRestResponse& r) {
        if (!r.ok) return Fail(callback, r.error);
        Location location;
        try {
            location = ParseLocation(r.text);
        } catch (const std::exception& e) {
            return Fail(callback, e.what());
        }
        if (callback) callback(location);
    });
}

}  // namespace hoplark
