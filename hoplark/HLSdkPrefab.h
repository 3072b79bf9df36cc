#pragma once
#include <string>

#include "engine/core/Runtime.h"

namespace hoplark {

class HLCore;

// The SDK's object tree as the boot scene holds it: the root with every manager and provider
// below it. Creation callbacks run top-down once the whole tree exists.
class HLSdkPrefab {
public:
    // Prefab ids of the root's panel templates (the root's fields of the same names).
    struct Templates {
        std::string DebugConsoleBuilder;
        std::string NoInternetPopup;
        std::string UpdateVersionPopup;
    };
    static HLCore* Instantiate(engine::Runtime& runtime, const Templates& templates = {});
    // The SDK's components that content names (its panel templates).
    static void RegisterComponents();
};

}  // namespace hoplark
