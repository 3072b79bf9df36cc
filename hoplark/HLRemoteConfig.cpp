/*
 * Keeps configuration values in one table, filled with defaults and overwritten by fetched values,
 * and reads them back as typed values. Initialization runs down a chain: the core's Initialization
 * event starts the manager, and the manager's own event starts the provider, which reads a JSON
 * file and passes its entries up to the manager. The static getters read the same table, so before
 * the fetch they see the defaults. On a missing key the integer getter logs and returns -1, the
 * other typed getters throw, and PeekValue returns an empty optional.
 */
#include "hoplark/HLRemoteConfig.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/serialization/JsonReader.h"
#include "hoplark/HLBind.h"
#include "hoplark/HLCore.h"
#include "hoplark/services/HLServicesConfig.h"

namespace hoplark {

HLModule* HLRemoteConfigManager::Parent() const { return HLCore::Instance(); }

// The subscription is kept so that ClearInitialization can remove exactly this handler from the
// core's event.
void HLRemoteConfigManager::InitializeCallbacks() {
    _rootSubscription = Bind(HLCore::Instance()->Callbacks().Initialization, this,
                             [](HLRemoteConfigManager& m) { m.Initialize(); });
}

void HLRemoteConfigManager::ClearInitialization() {
    if (HLCore::HasInstance()) Unbind(HLCore::Instance()->Callbacks().Initialization, _rootSubscription);
}

void HLRemoteConfigManager::OnModuleAwake() {
    // FromJson stores a JSON true as the text "true". A key that code added earlier keeps its
    // value, because AddDefaultValue refuses duplicates.
    if (const auto* s = TypedSettings())
        for (const auto& d : s->defaults) AddDefaultValue(d.key, FromJson(d.value));
}

void HLRemoteConfigManager::AddDefaultValue(const std::string& key, const HLObject& value) {
    if (key.empty()) {
        engine::Log::Warning("ValuesDictionary or key is null");
        return;
    }
    if (_values.contains(key)) {
        engine::Log::Warning("Default value already added to the dictionary: " + key);
        return;
    }
    _values.emplace(key, value);
}

// Replaces whatever the key holds, including a value fetched earlier; a later fetch of the same
// key replaces it in turn.
void HLRemoteConfigManager::OverrideDefaultValue(const std::string& key, const HLObject& value) {
    if (key.empty()) {
        engine::Log::Warning("ValuesDictionary or key is null");
        return;
    }
    _values[key] = value;
}

// Merges without removing anything: with a=1 and b=2 in the table, fetching b=5 leaves a=1 and
// b=5.
void HLRemoteConfigManager::ApplyFetchedValues(const std::map<std::string, HLObject>& values) {
    for (const auto& [k, v] : values) _values[k] = v;
}

const HLObject* HLRemoteConfigManager::Find(std::string_view key) const {
    const auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

const HLObject& HLRemoteConfigManager::Get(std::string_view key) const {
    if (const HLObject* v = Find(key)) return *v;
    throw HLRemoteConfigKeyNotFound("The given key '" + std::string(key) + "' was not present in the dictionary.");
}

HLModuleCallbacks& HLRemoteConfig::Callbacks() { return HLRemoteConfigManager::Instance()->Callbacks(); }

void HLRemoteConfig::AddDefaultValue(const std::string& key, const HLObject& value) {
    HLRemoteConfigManager::Instance()->AddDefaultValue(key, value);
}

void HLRemoteConfig::AddDefaultValues(const std::map<std::string, HLObject>& values) {
    for (const auto& [k, v] : values) AddDefaultValue(k, v);
}

void HLRemoteConfig::OverrideDefaultValue(const std::string& key, const HLObject& value) {
    HLRemoteConfigManager::Instance()->OverrideDefaultValue(key, value);
}

// The lookup is inside the try, so a missing key and an unconvertible value both end as -1, which
// callers cannot tell from a stored -1.
int32_t HLRemoteConfig::GetIntValue(const std::string& key) {
    try {
        return ToInt32(HLRemoteConfigManager::Instance()->Get(key));
    } catch (const std::exception& e) {
        engine::Log::Error(e.what());
        return -1;
    }
}

bool HLRemoteConfig::GetBooleanValue(const std::string& key) {
    // Looked up outside the try, so a missing key reaches the caller as an exception; only
    // conversion failures are handled below.
    const HLObject& value = HLRemoteConfigManager::Instance()->Get(key);
    try {
        return ToBoolean(value);
    } catch (const HLConversionError& e) {
        // Reached for text that ToBoolean refuses: "1" gives true and "0" gives false, while "yes"
        // is logged and gives false. The text is not trimmed here, so " 1 " also ends as false.
        const std::string text = ToText(value);
        if (text == "0" || text == "false") return false;
        if (text == "1" || text == "true") return true;
        engine::Log::Error(e.what());
        return false;
    }
}

std::string HLRemoteConfig::GetStringValue(const std::string& key) {
    return ToText(HLRemoteConfigManager::Instance()->Get(key));
}

double HLRemoteConfig::GetDoubleValue(const std::string& key) {
    const HLObject& v = HLRemoteConfigManager::Instance()->Get(key);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* f = std::get_if<float>(&v)) return *f;
    if (const auto* s = std::get_if<std::string>(&v)) {
        try {
            size_t used = 0;
            const double d = std::stod(*s, &used);
            // stod stops at the first character it cannot use, so "1.5x" is refused by comparing
            // the used length with the full one.
            if (used == s->size()) return d;
        } catch (const std::exception&) {
        }
        throw HLConversionError("Input string '" + *s + "' was not in a correct format.");
    }
    // Integers, booleans and null arrive here; a 64-bit integer outside the int32_t range throws.
    return ToInt32(v);
}

float HLRemoteConfig::GetFloat(const std::string& key) { return static_cast<float>(GetDoubleValue(key)); }

// Returns a copy and neither creates the manager nor throws, so it can be asked before the manager
// exists.
std::optional<HLObject> HLRemoteConfig::PeekValue(std::string_view key) {
    if (!HLRemoteConfigManager::HasInstance()) return std::nullopt;
    if (const HLObject* v = HLRemoteConfigManager::Instance()->Find(key)) return *v;
    return std::nullopt;
}

// The provider ----------------------------------------------------------------------------------

HLModule* HLWQRemoteConfig::Parent() const { return HLRemoteConfigManager::Instance(); }

void HLWQRemoteConfig::InitializeCallbacks() {
    _managerSubscription = Bind(HLRemoteConfigManager::Instance()->Callbacks().Initialization, this,
                                [](HLWQRemoteConfig& p) { p.Initialize(); });
}

void HLWQRemoteConfig::ClearInitialization() {
    if (HLRemoteConfigManager::HasInstance())
        Unbind(HLRemoteConfigManager::Instance()->Callbacks().Initialization, _managerSubscription);
}

void HLWQRemoteConfig::InitializeModule() {
    const HLWQRemoteConfigSettings* s = TypedSettings();
    // A delay of zero or less fetches within this call, so the module may complete before
    // InitializeModule returns.
    if (s->fetchDelay > 0)
        StartCoroutine(FetchLater(s->fetchDelay));
    else
        Fetch();
}

engine::Routine HLWQRemoteConfig::FetchLater(float delay) {
    co_await engine::WaitForSeconds(delay);
    Fetch();
}

// Each path ends in exactly one InitializationComplete call, which the module's life cycle waits
// for.
void HLWQRemoteConfig::Fetch() {
    const HLWQRemoteConfigSettings* s = TypedSettings();
    if (s->fail) {
        LogError("Fetch failed: the remote-configuration service did not answer. Defaults are kept.");
        InitializationComplete(false);
        return;
    }
    // Stays empty when no file is named or it does not exist; that still counts as success, with 0
    // values fetched.
    std::map<std::string, HLObject> fetched;
    std::error_code ec;
    const auto file = s->overrideFile.empty() ? std::nullopt : HLServicesConfig::DataFile(s->overrideFile, "overrideFile");
    if (file && std::filesystem::exists(*file, ec)) {
        try {
            std::ifstream in(*file);
            const auto j = engine::ParseJsonOrThrow<nlohmann::json>(std::string(std::istreambuf_iterator<char>(in), {}));
            if (!j.is_object()) throw std::runtime_error("expected a JSON object of key to value");
            // Entries are collected apart from the live table, so a file that fails to parse
            // changes none of the defaults.
            for (auto it = j.begin(); it != j.end(); ++it) fetched[it.key()] = FromJson(*it);
        } catch (const std::exception& e) {
            LogError("Fetched values are unreadable (" + file->string() + "): " + e.what() + ". Defaults are kept.");
            InitializationComplete(false);
            return;
        }
    }
    // Applied before completion is reported, so code reacting to it already reads the fetched
    // values.
    HLRemoteConfigManager::Instance()->ApplyFetchedValues(fetched);
    Log("Fetched " + std::to_string(fetched.size()) + " values.");
    InitializationComplete(true);
}

}  // namespace hoplark
