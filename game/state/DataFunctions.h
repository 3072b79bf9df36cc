#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "game/state/NumberFormat.h"

// Level tests of the upgrade menu, for any record with the upgrade-property shape.
struct DataFunctions {
    template <class T>
    static bool IsPropertyMaxLevel(const T& p) {
        return p.CurrentLevel() >= p.maxlvl;
    }

    // The next level's value, made whole (half to even) and written with the numeric format given.
    template <class T>
    static std::string NextPropertyLevel(const T& p, std::string_view format) {
        return FormatNumber(engine::Math::RoundToInt(p.ValueAt(p.CurrentLevel() + 1)), format);
    }

    template <class T>
    static std::string NextPropertyLevelNotRounded(const T& p) {
        return FloatText(p.ValueAt(p.CurrentLevel() + 1));
    }

    template <class T>
    static bool DoesLevelRequireSpecialResources(const T& p) {
        return FirstMatch(p) != nullptr;
    }

    template <class T>
    static auto GetResourcesNeededForLevel(const T& p) {
        const auto* match = FirstMatch(p);
        return match ? match->resourcesNeeded : decltype(match->resourcesNeeded){};
    }

private:
    template <class T>
    static auto FirstMatch(const T& p) -> decltype(&p.specialLevels[0]) {
        const int level = p.CurrentLevel();
        for (const auto& special : p.specialLevels) {
            if (special.Matches(level)) return &special;
        }
        return nullptr;
    }
};
