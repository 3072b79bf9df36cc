/*
 * Supplies what the shared market menu and row templates need to work on the mini-robot market:
 * the record and its properties, the texts, the events and the effect of an upgrade. Calls that
 * reach a singleton or a manager test it for null first, so they do nothing, or return null, when
 * it is absent.
 */
#include "game/ui/MRUpgradeManager.h"

#include <array>

#include "game/play/MiniRobotsManager.h"
#include "game/state/GameManager.h"
#include "game/state/services/DesignEvents.h"
#include "game/state/services/LocalizationService.h"
#include "game/ui/MRManager.h"
#include "game/ui/UIManager.h"

std::string_view MiniRobotMarketMenu::TypeName(UpgradeType type) {
    // Indexed by the numeric value of UpgradeType, so the order must match the enum: index 3 reads
    // "push".
    static constexpr std::array<std::string_view, typeCount> names = {
        "speed", "damage", "firerate", "push", "capacity", "speedboost", "damageboost", "firerateboost"};
    const auto i = static_cast<size_t>(type);
    // The cast to size_t turns a negative value into a huge one, so this single test guards both
    // ends of the table.
    return i < names.size() ? names[i] : std::string_view("unknown");
}

MRUpgradeProperty& MiniRobotMarketMenu::BoostOf(MRData& data, UpgradeType type) {
    auto all = data.mrUpgradeData.All();
    const auto i = static_cast<size_t>(type);
    // An index past the end falls back to the first property, so the list must not be empty. The
    // list is local, but the reference returned is to the element it points at.
    return *all[i < all.size() ? i : 0];
}

MRData* MiniRobotMarketMenu::FromHub() {
    const GameManager* hub = GameManager::Instance();
    return hub ? hub->GetMRData() : nullptr;
}

std::string MiniRobotMarketMenu::MenuTitle(const MRData& data) {
    return Localization::GetText(data.mrLevelData.Key, Localization::defaultTable);
}

std::string MiniRobotMarketMenu::MenuDescription() {
    return Localization::GetText("MINI_ROBOTS_MARKET_3", Localization::defaultTable);
}

MarketRowWording MiniRobotMarketMenu::Wording(UpgradeType type) {
    using N = MarketRowWording::Number;
    switch (type) {
        case UpgradeType::speed:
        case UpgradeType::damage:
        case UpgradeType::push: return {"BLACK_MARKET_14", N::plain, false, "", N::plain};
        case UpgradeType::capacity: return {"BLACK_MARKET_14", N::plain, false, "", N::whole};
        case UpgradeType::firerate: return {"BLACK_MARKET_14", N::twoDecimals, false, "F2", N::twoDecimals};
        // Takes the boost types, and also a value outside the enum, so a wording is returned in
        // every case.
        default: return {"BLACK_MARKET_15", N::plain, true, "", N::whole};
    }
}

// Straight to the SDK's design events, not through the studio's wrapper.
void MiniRobotMarketMenu::SendLevelEvent(const std::string& event, float value) { DesignEvents::Send(event, value); }

void MiniRobotMarketMenu::SendFieldsEvent(const std::string& event, const hoplark::HLFields& fields) {
    DesignEvents::Send(event, fields, 0);
}

void MiniRobotMarketMenu::ApplyEffect(UpgradeType) {
    // The type is ignored: whichever property was bought, the companions' data is set up again as
    // a whole.
    if (MiniRobotsManager* companions = MiniRobotsManager::Instance()) companions->SetUpMiniRobotsData();
}

void MiniRobotMarketMenu::Close(MRManager* manager) {
    if (UIManager* hub = UIManager::Instance()) hub->ActivateMRMenu(false, manager);
}

void MiniRobotMarketMenu::Refresh(MRManager* manager) {
    if (manager) manager->SetUpData();
}
