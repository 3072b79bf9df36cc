#pragma once
#include "engine/core/Runtime.h"
#include "game/state/RemoteConfigManager.h"

namespace state_test {

// The scene's remote values, made on first use so a test can switch one the way the service would.
inline RemoteConfigManager& RemoteValues() {
    if (RemoteConfigManager* live = RemoteConfigManager::Instance()) return *live;
    return *engine::Runtime::Get().CreateGameObject("RemoteConfig")->AddComponent<RemoteConfigManager>();
}

}  // namespace state_test
