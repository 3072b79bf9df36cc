#include "game/state/RemoteConfigManager.h"

#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/state/GameManager.h"
#include "game/ui/IAPManager.h"
#include "game/world/ArrowSafeZone.h"
#include "hoplark/HLRemoteConfig.h"

namespace {

using hoplark::HLRemoteConfig;
using hoplark::HLRemoteConfigManager;

// Writes what the service holds for each key into the values it visits.
struct ServiceReader {
    void operator()(std::string_view key, bool& value) const {
        const std::string k(key);
        try {
            value = HLRemoteConfig::GetStringValue(k) == "true";
        } catch (const std::exception& e) {
            engine::Log::Error("Remote value " + k + " could not be read (" + e.what() + "); it stays " +
                               (value ? "true" : "false") + ".");
        }
    }
    void operator()(std::string_view key, int& value) const {
        const std::string k(key);
        const int read = HLRemoteConfig::GetIntValue(k);  // -1 when it is missing or not a number
        // A threshold of 0 or less would grant a level on every gain; a negative amount would open
        // the first sub-area for nothing.
        const bool threshold = k.starts_with("xpRequired_level_");
        if (threshold ? read <= 0 : read < 0) {
            engine::Log::Error("Remote value " + k + " = " + std::to_string(read) + " is not a valid " +
                               (threshold ? "experience threshold" : "amount") + "; it stays " +
                               std::to_string(value) + ".");
            return;
        }
        value = read;
    }
};

const engine::Vector3 ratPassFirstZonePosition{-2.2f, 5.04f, -36.2f};
const engine::Vector3 ratPassDefaultPosition{-50.5f, 5.04f, 3.3f};

}  // namespace

const RemoteConfigValues& RemoteConfigManager::Values() {
    static const RemoteConfigValues defaults;
    if (const RemoteConfigManager* live = Instance()) return *live;
    return defaults;
}

void RemoteConfigManager::Start() {
    // Without the SDK (tests of single scenes) nothing answers: the design values stay.
    if (!HLRemoteConfigManager::HasInstance()) return;
    HLRemoteConfigManager* remote = HLRemoteConfigManager::Instance();
    // The SDK's own completion event: it also fires for a module switched off remotely, whose
    // public callbacks are dropped.
    remote->CompletedForSdk().Subscribe(this, &RemoteConfigManager::GetRemoteConfigValue);
    subscribed = true;
    // The module usually completed during the boot scene, before this one loaded: apply at once.
    if (remote->InitializationStatus() == hoplark::InitializationStatus::COMPLETED)
        GetRemoteConfigValue(remote->IsInitialized());
}

void RemoteConfigManager::OnDisable() {
    if (!subscribed || !HLRemoteConfigManager::HasInstance()) return;
    HLRemoteConfigManager::Instance()->CompletedForSdk().Unsubscribe(this, &RemoteConfigManager::GetRemoteConfigValue);
    subscribed = false;
}

void RemoteConfigManager::GetRemoteConfigValue(bool initialised) {
    if (initialised) ReadFromService();
    ActivateRemoteConfigParameters();
}

void RemoteConfigManager::ReadFromService() {
    ServiceReader reader;
    ReflectValues(reader);
}

void RemoteConfigManager::ActivateRemoteConfigParameters() {
    if (IAPManager* shop = IAPManager::Instance())
        shop->Set_IAP_Events(back2schoolEvent, halloweenEvent, blackFridayEvent, christmasEvent, newYearEvent,
                             tripleOfferGift, tripleOfferTrophy, tripleOfferAqua);
    SetLevelsXP();
    if (engine::GameObject* props = PropsToReduce.Get()) props->SetActive(activateProps);
    if (ArrowSafeZone* arrow = ArrowSafeZone::Instance()) arrow->canUseArrowSafeZone = arrowSafeZone;
    if (engine::GameObject* pass = RatPass.Get())
        pass->transform()->SetPosition(ratPassFirstZone ? ratPassFirstZonePosition : ratPassDefaultPosition);
    if (AreaUnlock* pad = SubAreaUnlock1.Get()) {
        auto& lines = pad->requiredResources;
        if (!lines.empty()) lines[0].requiredAmout = tutoZoneUnlockAmountMoney;
        if (lines.size() > 1) lines[1].requiredAmout = tutoZoneUnlockAmountScrew;
        pad->RefreshData();
    }
}

void RemoteConfigManager::SetLevelsXP() {
    const GameManager* hub = GameManager::Instance();
    GameData* data = hub ? hub->GetGameData() : nullptr;
    if (!data) return;
    const size_t count = data->levels.size();
    for (size_t i = 0; i < static_cast<size_t>(levelCount) && i < count; ++i)
        data->levels[i].xpRequired = xpRequired_level[i];
    if (count < static_cast<size_t>(levelCount)) engine::Log::Error(missingLevelError + std::to_string(count));
}
