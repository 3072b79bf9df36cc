/*
 * Holds the parts of the mini-robot shop that differ from the generic item shop. MiniRobotKind
 * answers the questions about a robot's stats, names and missions, while the MiniRobotsShopManager
 * overrides pass a pick or a change on to MiniRobotsManager and report it.
 */
#include "game/ui/MiniRobotsShop.h"

#include "game/play/MiniRobotsManager.h"
#include "game/ui/ItemShopImpl.h"
#include "game/world/MissionIds.h"
#include "hoplark/HLAnalytics.h"

// Explicit instantiation needs the template bodies to be visible, so these lines must stay below
// the includes.
template class ItemPropertyUpgradePanel<MiniRobotKind>;
template class ItemScrollHandler<MiniRobotKind>;
template class ItemSlot<MiniRobotKind>;
template class ItemShopManager<MiniRobotKind>;

MiniRobotStateUpgradeProperty& MiniRobotKind::Stat(MiniRobotData& d, Props p) {
    switch (p) {
        case Props::speed: return d.speed;
        case Props::stock: return d.stock;
        case Props::push: return d.push;
        // Damage leaves the switch for the shared return, which also catches a value outside the
        // enum, so a valid reference always comes back.
        case Props::damage: break;
    }
    return d.damage;
}

bool MiniRobotKind::CanUpgrade(const MiniRobotData& d, Props p) {
    switch (p) {
        case Props::damage: return d.canUpgradeDamage;
        case Props::speed: return d.canUpgradeSpeed;
        case Props::stock: return d.canUpgradeStock;
        case Props::push: return d.canUpgradePush;
    }
    // Unlike Stat, an unknown property has no fallback here and counts as not upgradable.
    return false;
}

std::string_view MiniRobotKind::PropName(Props p) {
    static constexpr std::array<std::string_view, propCount> names = {"damage", "speed", "stock", "push"};
    const auto i = static_cast<size_t>(p);
    return i < names.size() ? names[i] : std::string_view("unknown");
}

std::string MiniRobotKind::UpgradeEventName(const MiniRobot& r, Props p) {
    // For a robot named Bolt and Props::push this gives "Upgrade MiniRobot - Bolt - push".
    return "Upgrade MiniRobot - " + r.miniRobotData.miniRobotName + " - " + std::string(PropName(p));
}

void MiniRobotKind::SendEvent(const std::string& name, float value) {
    hoplark::HLAnalytics::NewDesignEvent(name, value);
}
void MiniRobotKind::SendEvent(const std::string& name, const hoplark::HLFields& fields) {
    hoplark::HLAnalytics::NewDesignEvent(name, fields, 0.0f);
}

std::string_view MiniRobotKind::MissionOnPick(const MiniRobotData& d) {
    // Both tests must hold, so index 0 of another type gives the empty view, which stands for no
    // mission.
    return d.miniRobotIndex == 0 && d.miniRobotType == MiniRobotType::Attack ? MissionIds::minirobotattack1 : std::string_view();
}

void MiniRobotsShopManager::Equip(MiniRobot* robot) {
    // Played before the manager is looked up, so the sound is heard even when there is no manager
    // to unlock the robot.
    item_shop::PlayEquipSound();
    if (MiniRobotsManager* manager = MiniRobotsManager::Instance()) manager->UnlockMiniRobot(robot);
}

void MiniRobotsShopManager::ReportPick(const MiniRobotData& record) {
    item_shop::ReportMission(MiniRobotKind::MissionOnPick(record));
}

void MiniRobotsShopManager::SendUnlockEvent(const MiniRobotData& record) {
    hoplark::HLAnalytics::NewDesignEvent("Unlock MiniRobot " + record.miniRobotName, 0.0f);
}

void MiniRobotsShopManager::Reapply(MiniRobot* robot) {
    if (MiniRobotsManager* manager = MiniRobotsManager::Instance()) manager->ChangeAndSetUpRobot(robot);
}
