/*
 * Holds the design tables for areas, colours and level thresholds together with the progress kept
 * in them, such as locks and the equipped items. Each record offers its fields by name to a
 * visitor through Reflect, and GameData offers its vectors in the same way. Positions in the
 * tables matter, because area, colour and level indexes address these vectors directly.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/state/ItemAssets.h"
#include "game/state/StateAsset.h"

enum class UnlockType : int32_t { MainArea = 0, SubArea = 1 };

struct Areas {
    bool locked = true;
    int lvlRequired = 0;
    // When this is set, LevelManager unlocks a portal for the area instead of the area itself.
    bool hasBoss = false;
    bool bossDefeated = false;
    template <class V> void Reflect(V& v) {
        v("locked", locked);
        v("lvlRequired", lvlRequired);
        v("hasBoss", hasBoss);
        v("bossDefeated", bossDefeated);
    }
};

struct SubAreas {
    bool locked = true;
    template <class V> void Reflect(V& v) { v("locked", locked); }
};

// A paint colour of the robot; bought colours stay unlocked through the snapshot.
struct RobotTint {
    engine::Color color;
    int price = 0;
    bool unlocked = false;
    template <class V> void Reflect(V& v) {
        v("color", color);
        v("price", price);
        v("unlocked", unlocked);
    }
};

struct Levels {
    // Experience needed to reach the level with this entry's index: at stored level 1 the next
    // threshold is levels[2]. Entry 0 serves as the threshold for opening area 1.
    int xpRequired = 0;
    template <class V> void Reflect(V& v) { v("xpRequired", xpRequired); }
};

struct Quality {
    bool IsHighQuality = true;
    bool Checked = false;
    template <class V> void Reflect(V& v) {
        v("IsHighQuality", IsHighQuality);
        v("Checked", Checked);
    }
};

// The main progression asset. Experience, level and the saved respawn point are preference values.
class GameData : public StateAsset {
public:
    // Rejects design data the rules would read past (content loading calls it).
    void Validate(engine::ValidationContext& ctx) const;
    engine::Handle<Weapon> currentWeapon;
    engine::Handle<Robot> currentRobot;
    // Fallback for respawnZoneGet(); SetRespawnZone() writes preferences and leaves this field
    // unchanged.
    engine::Vector3 respawnZone{0, 0, 0};
    std::vector<Areas> areas;
    std::vector<SubAreas> subareas;
    int selectedColorIndex = 0;
    std::vector<RobotTint> colors;
    // CurrentXPAmount() and CurrentLevel() read the preferences, not this field or the next.
    int currentXPAmount = 0;
    int currentLevel = 1;
    std::vector<Levels> levels;
    Quality gameQuality;

    // A new field needs its own line here, or visitors will not see it.
    template <class V> void Reflect(V& v) {
        v("currentWeapon", currentWeapon);
        v("currentRobot", currentRobot);
        v("respawnZone", respawnZone);
        v("areas", areas);
        v("subareas", subareas);
        v("selectedColorIndex", selectedColorIndex);
        v("colors", colors);
        v("currentXPAmount", currentXPAmount);
        v("currentLevel", currentLevel);
        v("levels", levels);
        v("gameQuality", gameQuality);
    }

    int CurrentXPAmount() const;
    void SetCurrentXPAmount(int value);
    int CurrentLevel() const;
    void SetCurrentLevel(int value);
    // The saved respawn point once one was written, the design point before that.
    engine::Vector3 respawnZoneGet() const;
    void SetRespawnZone(const engine::Vector3& position);

    void UnlockArea(int index, UnlockType type);
    bool IsColorUnlocked(int i) const;
    bool UnlockColor(int i);
    int GetColorPrice(int i) const;
    engine::Color GetColor(int i) const;
    static std::string GetPropertyName(const std::string& name) { return name; }

private:
    // Rules out negative indexes before the cast to an unsigned type.
    bool HasColor(int i) const { return i >= 0 && static_cast<size_t>(i) < colors.size(); }
};
