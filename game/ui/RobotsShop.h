/*
 * Configures the generic item shop for robots. RobotKind is a stateless traits type: the ItemShop
 * templates take it as their parameter and get the record types, field names, flags and static
 * functions from it at compile time. RobotsShopManager derives from the resulting manager and
 * overrides its virtual hooks where robots need their own behaviour.
 */
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "game/state/ItemAssets.h"
#include "game/ui/ItemShop.h"
#include "hoplark/HLObject.h"

// What makes the robot shop: its rows (health and shield are the property of their heal records),
// flags, names and events.
struct RobotKind {
    using Asset = Robot;
    using Record = RobotData;
    using Property = StateUpgradeProperty;
    // The values double as array indexes for rowFields and for the names in PropName, so a new
    // property needs the next number, a larger propCount and an entry in both arrays.
    enum class Props : int { health = 0, speed = 1, stock = 2, shield = 3 };
    static constexpr int propCount = 4;
    static constexpr std::array<const char*, propCount> rowFields = {"healthUpgrade", "speedUpgrade", "stockUpgrade",
                                                                     "SheieldUpgrade"};

    static constexpr const char* shopField = "robotShop";
    static constexpr const char* slotButtonsField = "RobotSlotButtons";
    static constexpr const char* slotButtonField = "robotSlot";
    static constexpr const char* itemField = "robot";
    // Holds the same text as iconField, as slotNameField does with nameField; they are separate
    // settings, so one can change without the other.
    static constexpr const char* slotIconField = "robotIcon";
    static constexpr const char* slotNameField = "robotName";
    static constexpr const char* nameField = "robotName";
    static constexpr const char* iconField = "robotIcon";
    static constexpr const char* analyticsField = "Robot";
    static constexpr const char* upgradeEvent = "Upgrade Robot";
    static constexpr const char* unlockRefusedLog = "Unlock Robot ";
    static constexpr bool lockRefreshOnSnap = false;
    static constexpr bool reapplyBeforeRefresh = false;
    static constexpr bool showWindowAfterUnlock = true;

    // The pair keeps constness: a const robot yields a record that cannot be changed.
    static RobotData& Data(Robot& r) { return r.robotData; }
    static const RobotData& Data(const Robot& r) { return r.robotData; }
    static StateUpgradeProperty& Stat(RobotData& d, Props p);
    // Reuses the switch of the other overload. The cast is sound because that function selects a
    // member and writes nothing, and the result is const again.
    static const StateUpgradeProperty& Stat(const RobotData& d, Props p) { return Stat(const_cast<RobotData&>(d), p); }
    static bool CanUpgrade(const RobotData& d, Props p);
    static std::string_view PropName(Props p);
    static const std::string& Name(const RobotData& d) { return d.robotName; }
    static const std::string& NameKey(const RobotData& d) { return d.Key; }
    static bool Locked(const RobotData& d) { return d.IsLocked(); }
    static void SetLocked(RobotData& d, bool locked) { d.SetIsLocked(locked); }
    static SpriteRef Icon(const RobotData& d) { return d.robotIcon; }
    static std::string SlotName(const RobotData& d);
    static std::string UpgradeEventName(const Robot& r, Props p);
    static void SendEvent(const std::string& name, float value);
    static void SendEvent(const std::string& name, const hoplark::HLFields& fields);
    static void ReportUpgradeQuest(Props p);
    // Accepts a row of any type and does nothing, so the robot shop logs no row checks.
    template <class Row>
    static void LogRowCheck(const Row&) {}

    // The mission a pick of the robot of that index reports; empty for the others.
    static std::string_view MissionOnPick(int robotIndex);
    // Compared with RobotData::robotIndex in UnlockBlocked, so it has to match the premium robot's
    // record.
    static constexpr int premiumIndex = 4;
};

using RobotPropertyUpgradePanel = ItemPropertyUpgradePanel<RobotKind>;
using RobotProps = RobotKind::Props;
using RobotScrollHandler = ItemScrollHandler<RobotKind>;
using RobotSlot = ItemSlot<RobotKind>;

// The robot shop: the premium robot comes from the in-app shop only, so its price stays covered.
class RobotsShopManager : public ItemShopManager<RobotKind> {
public:
    // A reference to the base's event, not a second one: listeners added under either name are
    // called by the same Invoke.
    static inline engine::Event<>& OnUnlockRobot = OnUnlock;
    static inline engine::Event<>& OnSelectRobot = OnSelect;

    template <class V>
    void Reflect(V& v) {
        // A template cannot be virtual, so the shared fields are passed on to the base by hand; a
        // field added to this class has to be listed here as well.
        ReflectShop(v);
    }

    void SelectRobot(Robot* robot) { SelectItem(robot); }

    bool UnlockBlocked(const RobotData& record, engine::GameObject** mark) const override;

protected:
    // From here on, the hooks by which the shared shop code reaches the robot side.
    Robot* PickedWhenEnabled() const override;
    void Equip(Robot* robot) override;
    void ReportPick(const RobotData& record) override;
    void SendUnlockEvent(const RobotData& record) override;
    void Reapply(Robot* robot) override;
};
