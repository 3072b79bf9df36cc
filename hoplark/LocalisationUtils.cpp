/*
 * Asks a configured geolocation service for country and region codes and passes them to a
 * callback. Settings are checked before a request is made, and setting errors, transfer errors and
 * unreadable answers all end in Fail, which logs the reason and hands over an empty Location.
 */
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

// A missing field or one that is not text gives an empty string, not an error:
// {"countryCode":"FR","region":7} becomes FR with an empty region.
std::string TextField(const nlohmann::json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

bool LocalisationUtils::IsAllowedServiceUrl(const std::string& url) {
    std::string problem;
    // An empty result from ServiceUrl means the address was refused; the reason is not needed here
    // and is dropped.
    return !engine::HttpClient::ServiceUrl(url, "/json/", {}, problem).empty();
}

Location LocalisationUtils::ParseLocation(const std::string& text) {
    const auto j = engine::ParseJsonOrThrow<nlohmann::json>(text);
    if (!j.is_object()) throw std::runtime_error("the answer is not a JSON object");
    return {TextField(j, "countryCode"), TextField(j, "region")};
}

void LocalisationUtils::GetLocalisationCode(std::function<void(const Location&)> callback) {
    engine::HttpClient& client = engine::HttpClient::Instance();
    const HLGeolocationSettings* s = HLGeolocationSettings::settings();
    // Null settings become an empty host, which the check below rejects, so s is not null when its
    // timeout is read for the request.
    const std::string host = s ? s->host : std::string();
    const std::string key = s ? s->apiKey : std::string();
    std::string problem;
    std::string url;
    // The first failed check sets the problem. A key such as "ab-1" stops at the second one
    // because of the hyphen. The lambda takes unsigned char because isalnum is undefined for
    // negative values.
    if (host.empty() || key.empty())
        problem = "the geolocation service is not configured";
    else if (!std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c); }))
        problem = "the geolocation API key setting is malformed";
    else if (url = engine::HttpClient::ServiceUrl(host, "/json/", {{"key", key}}, problem); url.empty())
        problem = "the geolocation host setting is refused: " + problem;
    if (!problem.empty()) {
        // An empty address fails through the client like any request, so the answer still comes
        // on a later frame.
        client.Fetch("").Catch([callback, problem](const engine::HttpResponse&) { Fail(callback, problem); });
        return;
    }
    client.Fetch(url, {}, s->timeoutSeconds)
        .Then([callback](const engine::HttpResponse& r) {
            // Only parsing is inside the try block. An exception thrown by the callback is thus
            // not mistaken for a bad answer, which would call it a second time through Fail.
            Location location;
            try {
                location = ParseLocation(r.body);
            } catch (const std::exception& e) {
                return Fail(callback, engine::HttpClient::Excerpt(e.what(), 200));
            }
            if (callback) callback(location);
        })
        .Catch([callback, url](const engine::HttpResponse& r) {
            // The host is a setting: transfer errors name it, the log must not.
            Fail(callback, r.timedOut ? "the request timed out"
                                      : engine::HttpClient::WithoutHost(r.error, url, "<geolocation host>"));
        });
}

}  // namespace hoplark
