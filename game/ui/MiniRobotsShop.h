/*
 * Adapts the generic item shop to mini-robots. MiniRobotKind is a stateless set of types,
 * constants and static functions that the shop templates take as their parameter, so they can
 * reach a robot's record without knowing its field names. MiniRobotsShopManager derives from the
 * shop built on that kind and overrides the steps that need the mini-robot manager or their own
 * events. A pick enters through SelectRobot, which hands it to the shared SelectItem.
 */
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/state/ItemAssets.h"
#include "game/ui/ItemShop.h"
#include "hoplark/HLObject.h"

// What makes the mini-robot shop: its rows, flags, names and events (sent straight to the SDK).
struct MiniRobotKind {
    using Asset = MiniRobot;
    using Record = MiniRobotData;
    using Property = MiniRobotStateUpgradeProperty;
    // The values double as indexes into the name table in PropName, and rowFields lists its
    // entries in the same order. A new property needs a new value, a larger propCount, an entry in
    // both tables and a case in Stat and CanUpgrade.
    enum class Props : int { damage = 0, speed = 1, stock = 2, push = 3 };
    static constexpr int propCount = 4;
    static constexpr std::array<const char*, propCount> rowFields = {"damageUpgrade", "speedUpgrade", "stockUpgrade",
                                                                     "pushUpgrade"};

    static constexpr const char* shopField = "miniRobotShop";
    static constexpr const char* slotButtonsField = "MiniRobotSlotButtons";
    static constexpr const char* slotButtonField = "miniRobotSlot";
    static constexpr const char* itemField = "miniRobot";
    static constexpr const char* slotIconField = "miniRobotIcon";
    static constexpr const char* slotNameField = "miniRobotName";
    static constexpr const char* nameField = "miniRobotName";
    static constexpr const char* iconField = "miniRobotIcon";
    static constexpr const char* analyticsField = "MiniRobot";
    static constexpr const char* upgradeEvent = "Upgrade MiniRobot";
    static constexpr const char* unlockRefusedLog = "Unlock MiniRobot ";
    static constexpr bool lockRefreshOnSnap = false;
    static constexpr bool reapplyBeforeRefresh = false;
    static constexpr bool showWindowAfterUnlock = true;

    // Returns the record inside the robot itself, not a copy, so a change made through it changes
    // that robot.
    static MiniRobotData& Data(MiniRobot& r) { return r.miniRobotData; }
    static const MiniRobotData& Data(const MiniRobot& r) { return r.miniRobotData; }
    static MiniRobotStateUpgradeProperty& Stat(MiniRobotData& d, Props p);
    static const MiniRobotStateUpgradeProperty& Stat(const MiniRobotData& d, Props p) {
        // Casting const away lets both overloads share one switch. This holds only as long as the
        // other Stat merely picks a member and writes nothing; the result is const again for the
        // caller.
        return Stat(const_cast<MiniRobotData&>(d), p);
    }
    static bool CanUpgrade(const MiniRobotData& d, Props p);
    static std::string_view PropName(Props p);
    // The reference points into the record and must not outlive it, whereas SlotName returns its
    // own copy of the same text.
    static const std::string& Name(const MiniRobotData& d) { return d.miniRobotName; }
    static const std::string& NameKey(const MiniRobotData& d) { return d.Key; }
    static bool Locked(const MiniRobotData& d) { return d.IsLocked(); }
    static void SetLocked(MiniRobotData& d, bool locked) { d.SetIsLocked(locked); }
    static SpriteRef Icon(const MiniRobotData& d) { return d.miniRobotIcon; }
    static std::string SlotName(const MiniRobotData& d) { return d.miniRobotName; }
    static std::string UpgradeEventName(const MiniRobot& r, Props p);
    static void SendEvent(const std::string& name, float value);
    static void SendEvent(const std::string& name, const hoplark::HLFields& fields);
    // Deliberately empty: the shared code can call it for any property, and mini-robot upgrades
    // report no quest.
    static void ReportUpgradeQuest(Props) {}
    template <class Row>
    static void LogRowCheck(const Row& row) {
        // The row must be attached to a game object, as its name is read without a test.
        engine::Log::Info(row.gameObject()->name() + "  Check Upgrade");
    }

    // The mission a pick reports: the first shooter only.
    static std::string_view MissionOnPick(const MiniRobotData& d);
};

using MiniRobotPropertyUpgradePanel = ItemPropertyUpgradePanel<MiniRobotKind>;
using MiniRobotProps = MiniRobotKind::Props;
using MiniRobotScrollHandler = ItemScrollHandler<MiniRobotKind>;
using MiniRobotSlot = ItemSlot<MiniRobotKind>;

// The mini-robot shop: a pick of an unlocked companion sends it out to follow the robot.
class MiniRobotsShopManager : public ItemShopManager<MiniRobotKind> {
public:
    // These are references to the events of the base class, not new events, so a listener added
    // under either name hears the same one.
    static inline engine::Event<>& OnUnlockMiniRobot = OnUnlock;
    static inline engine::Event<>& OnSelectMiniRobot = OnSelect;

    engine::Handle<MiniRobot> currMiniRobot;  // the companion the shop opens on

    template <class V>
    void Reflect(V& v) {
        // The shared shop fields are visited first, then the one field this class adds.
        ReflectShop(v);
        v("currMiniRobot", currMiniRobot);
    }

    void SelectRobot(MiniRobot* robot) { SelectItem(robot); }

protected:
    MiniRobot* PickedWhenEnabled() const override { return currMiniRobot.Get(); }
    // Rows are not checked when the shop is enabled.
    bool ChecksRowsWhenEnabled() const override { return false; }
    void Equip(MiniRobot* robot) override;
    void ReportPick(const MiniRobotData& record) override;
    void SendUnlockEvent(const MiniRobotData& record) override;
    void Reapply(MiniRobot* robot) override;
};
