#pragma once
#include "engine/core/Runtime.h"

namespace hoplark {

class HLCore;

// The SDK's object tree as the boot scene holds it: the root with every manager and provider
// below it. Creation callbacks run top-down once the whole tree exists.
class HLSdkPrefab {
public:
    static HLCore* Instantiate(engine::Runtime& runtime);
};

}  // namespace hoplark
