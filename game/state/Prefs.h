#pragma once
#include <string>
#include <string_view>

#include "engine/platform/PreferenceStore.h"

inline engine::PreferenceStore& Prefs() { return engine::PreferenceStore::Instance(); }

inline std::string PrefKey(std::string_view prefix, std::string_view a, std::string_view b = {}) {
    std::string key;
    key.reserve(prefix.size() + a.size() + b.size());
    key.append(prefix).append(a).append(b);
    return key;
}
