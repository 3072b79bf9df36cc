/*
 * Supplies the robot-specific side of the generic item shop. RobotKind maps a property to its
 * record field, upgrade flag, name, analytics event and quest, while the RobotsShopManager
 * overrides pass picks, equips and unlocks on to the robot manager, missions and analytics. The
 * shop's shared logic is instantiated here from the ItemShop templates.
 */
#include "game/ui/RobotsShop.h"

#include "game/play/RobotsManager.h"
#include "game/state/GameManager.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "game/world/MissionIds.h"
#include "game/world/QuestManager.h"
#include "game/ui/ItemShopImpl.h"

// Explicit instantiation puts the template code for RobotKind into this unit, so a user of
// RobotsShop.h can link to it without including ItemShopImpl.h.
template class ItemPropertyUpgradePanel<RobotKind>;
template class ItemScrollHandler<RobotKind>;
template class ItemSlot<RobotKind>;
template class ItemShopManager<RobotKind>;

StateUpgradeProperty& RobotKind::Stat(RobotData& d, Props p) {
    switch (p) {
        case Props::speed: return d.speed;
        case Props::stock: return d.stock;
        case Props::shield: return d.shield.property;
        case Props::health: break;
    }
    // Health and any value outside the enum end here, because a reference has to refer to some
    // property. Writes through it change the record itself.
    return d.health.property;
}

bool RobotKind::CanUpgrade(const RobotData& d, Props p) {
    switch (p) {
        case Props::health: return d.canUpgradeHealth;
        case Props::speed: return d.canUpgradeSpeed;
        case Props::stock: return d.canUpgradeStock;
        case Props::shield: return d.canUpgradeShield;
    }
    return false;
}

std::string_view RobotKind::PropName(Props p) {
    // Ordered by the values of Props, since the value is the index: shield is 3 and reads
    // names[3]. A negative value turns into a huge size_t and falls to "unknown".
    static constexpr std::array<std::string_view, propCount> names = {"health", "speed", "stock", "shield"};
    const auto i = static_cast<size_t>(p);
    return i < names.size() ? names[i] : std::string_view("unknown");
}

std::string RobotKind::SlotName(const RobotData& d) { return item_shop::T(d.Key); }

std::string RobotKind::UpgradeEventName(const Robot& r, Props p) {
    // A robot named Bolt with its speed upgraded gives "Upgrade Robot - Bolt - speed".
    return "Upgrade Robot - " + r.robotData.robotName + " - " + std::string(PropName(p));
}

void RobotKind::SendEvent(const std::string& name, float value) { TolvaneAnalytics::CustomEvent(name, value); }
void RobotKind::SendEvent(const std::string& name, const hoplark::HLFields& fields) {
    TolvaneAnalytics::CustomEvent(name, fields);
}

void RobotKind::ReportUpgradeQuest(Props p) {
    using QT = Quest::QuestType;
    QuestManager* quests = QuestManager::Instance();
    if (!quests) return;
    switch (p) {
        case Props::health: quests->UpdateQuestProgress(QT::UpgradeRobotHealthBonus, eRat::Base_Normal, 1); break;
        case Props::speed: quests->UpdateQuestProgress(QT::UpgradeRobotSpeedBonus, eRat::Base_Normal, 1); break;
        case Props::stock: quests->UpdateQuestProgress(QT::UpgradeRobotStockBonus, eRat::Base_Normal, 1); break;
        case Props::shield: break;  // no quest counts it
    }
}

// Indexes count from 0 and the mission names from 1, so index 1 reports buyrobot2. Index 0 and
// anything above 3 have no mission.
std::string_view RobotKind::MissionOnPick(int robotIndex) {
    switch (robotIndex) {
        case 1: return MissionIds::buyrobot2;
        case 2: return MissionIds::buyrobot3;
        case 3: return MissionIds::buyrobot4;
        default: return {};
    }
}

bool RobotsShopManager::UnlockBlocked(const RobotData& record, engine::GameObject** mark) const {
    const bool blocked = record.robotIndex == RobotKind::premiumIndex;
    // Written in both cases, so the caller gets null instead of a stale pointer when nothing is
    // blocked. A caller that needs just the answer may pass null.
    if (mark) *mark = blocked ? premiumIcon.Get() : nullptr;
    return blocked;
}

Robot* RobotsShopManager::PickedWhenEnabled() const {
    const GameManager* gm = GameManager::Instance();
    return gm ? gm->LoadEquipedRobot() : nullptr;
}

void RobotsShopManager::Equip(Robot* robot) {
    // The sound does not depend on the manager: it plays even when there is none to switch the
    // robot.
    item_shop::PlayEquipSound();
    if (RobotsManager* manager = RobotsManager::Instance()) manager->SwitchCurrentRobot(robot);
}

void RobotsShopManager::ReportPick(const RobotData& record) {
    item_shop::ReportMission(RobotKind::MissionOnPick(record.robotIndex));
}

void RobotsShopManager::SendUnlockEvent(const RobotData& record) {
    TolvaneAnalytics::CustomEvent("Unlock Robot " + record.robotName, 0.0f);
}

// The argument is ignored; the manager is asked to set up its robot again without being told which
// one.
void RobotsShopManager::Reapply(Robot*) {
    if (RobotsManager* manager = RobotsManager::Instance()) manager->ChangeAndSetUpRobot();
}
