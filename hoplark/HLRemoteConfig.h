#pragma once
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hoplark/HLModuleAbstract.h"
#include "hoplark/HLObject.h"

namespace hoplark {

// One default of the remote-configuration settings list.
struct HLRemoteConfigDefault {
    std::string key;
    nlohmann::json value;
    template <class V>
    void Reflect(V& v) {
        v("key", key);
        v("value", value);
    }
};

class HLRemoteConfigSettings : public HLModuleSettingsAbstract<HLRemoteConfigSettings> {
public:
    static constexpr const char* ClassName = "HLRemoteConfigSettings";
    std::vector<HLRemoteConfigDefault> defaults;
    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("defaults", defaults);
    }
};

class HLRemoteConfigKeyNotFound : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Holds the remote values: defaults first, then what the provider fetched on top.
class HLRemoteConfigManager : public HLModuleAbstract<HLRemoteConfigManager, HLModuleCallbacks, HLRemoteConfigSettings> {
public:
    static constexpr const char* ClassName = "HLRemoteConfigManager";
    HLModule* Parent() const override;
    std::string EventName() const override { return "RemoteConfig"; }
    std::string RemoteConfigKey() const override { return "HLRemoteConfig"; }

    void AddDefaultValue(const std::string& key, const HLObject& value);
    void OverrideDefaultValue(const std::string& key, const HLObject& value);
    void ApplyFetchedValues(const std::map<std::string, HLObject>& values);
    const HLObject* Find(std::string_view key) const;
    const HLObject& Get(std::string_view key) const;  // throws HLRemoteConfigKeyNotFound

protected:
    void InitializeCallbacks() override;
    void OnModuleAwake() override;
    void InitializeModule() override { InitializationComplete(true); }
    void ClearInitialization() override;

private:
    std::map<std::string, HLObject, std::less<>> _values;
    engine::SubscriptionId _rootSubscription = 0;
};

// The facade the game and the modules read remote values through.
class HLRemoteConfig {
public:
    static HLModuleCallbacks& Callbacks();
    static void AddDefaultValue(const std::string& key, const HLObject& value);
    static void AddDefaultValues(const std::map<std::string, HLObject>& values);
    static void OverrideDefaultValue(const std::string& key, const HLObject& value);
    static int32_t GetIntValue(const std::string& key);   // -1 on any error
    static bool GetBooleanValue(const std::string& key);  // a missing key throws
    static std::string GetStringValue(const std::string& key);
    static double GetDoubleValue(const std::string& key);
    static float GetFloat(const std::string& key);
    static std::string CurrentABTest() { return {}; }

    // The value if the manager exists and has it; never creates the manager, never logs.
    static std::optional<HLObject> PeekValue(std::string_view key);
};

// Settings of the local stand-in for the publisher's remote-configuration service.
class HLWQRemoteConfigSettings : public HLModuleSettingsAbstract<HLWQRemoteConfigSettings> {
public:
    static constexpr const char* ClassName = "HLWQRemoteConfigSettings";
    std::string overrideFile = "remote_config.json";  // inside the data folder
    float fetchDelay = 0;                              // seconds before the "service" answers
    bool fail = false;                                 // the fetch fails; defaults stay

    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("overrideFile", overrideFile);
        v("fetchDelay", fetchDelay);
        v("fail", fail);
    }
};

// The publisher's remote-configuration provider, answered by a local file.
class HLWQRemoteConfig : public HLModuleAbstract<HLWQRemoteConfig, HLModuleCallbacks, HLWQRemoteConfigSettings> {
public:
    static constexpr const char* ClassName = "HLWQRemoteConfig";
    HLModule* Parent() const override;
    std::string EventName() const override { return "WQ RemoteConfig"; }
    std::string RemoteConfigKey() const override { return "HLCorvantaRemoteConfig"; }

protected:
    void InitializeCallbacks() override;
    void InitializeModule() override;
    void ClearInitialization() override;

private:
    engine::Routine FetchLater(float delay);
    void Fetch();
    engine::SubscriptionId _managerSubscription = 0;
};

}  // namespace hoplark
