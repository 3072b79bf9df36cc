#pragma once
#include <functional>
#include <string>

#include "hoplark/HLModuleSettings.h"

namespace hoplark {

struct Location {
    std::string countryCode;
    std::string regionCode;
};

// Host and key of the IP-geolocation service: settings only, never compiled in, never logged.
class HLGeolocationSettings : public HLModuleSettingsAbstract<HLGeolocationSettings> {
public:
    static constexpr const char* ClassName = "HLGeolocationSettings";
    std::string host;    // e.g. "https://geo.example"; plain HTTP only to this machine
    std::string apiKey;  // letters and digits
    float timeoutSeconds = 5;
    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("host", host);
        v("apiKey", apiKey);
        v("timeoutSeconds", timeoutSeconds);
    }
};

class LocalisationUtils {
public:
    // The callback runs once, on a later frame, on the main thread; an empty Location on failure.
    static void GetLocalisationCode(std::function<void(const Location&)> callback);
    static Location ParseLocation(const std::string& json);  // throws on bad JSON
    // The service is reached over HTTPS, plain HTTP only to this machine (local test servers), and
    // the address holds no user information.
    static bool IsAllowedServiceUrl(const std::string& url);
};

}  // namespace hoplark
