#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/PreferenceStore.h"

inline engine::PreferenceStore& Prefs() { return engine::PreferenceStore::Instance(); }

// The stored int under prefix + a + b, its key built in a buffer kept between calls: levels are read
// per shot and per kill, and those reads must not allocate.
inline int32_t PrefIntAt(std::string_view prefix, std::string_view a, std::string_view b, int32_t def) {
    thread_local auto* key = new std::string();  // never destroyed: static destructors may still read
    key->assign(prefix).append(a).append(b);
    return Prefs().GetInt(*key, def);
}

inline std::string PrefKey(std::string_view prefix, std::string_view a, std::string_view b = {}) {
    std::string key;
    key.reserve(prefix.size() + a.size() + b.size());
    key.append(prefix).append(a).append(b);
    return key;
}
