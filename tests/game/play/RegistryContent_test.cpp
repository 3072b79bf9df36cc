/*
 * Checks the shipped content rather than code: it reads the managers' prefab and the sprite list
 * as plain JSON and compares the creature catalogue with the eRat enum. No runtime is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/content/JsonFiles.h"
#include "game/play/RatAi.h"

namespace {

// A failed read is reported but does not stop the test, which goes on with whatever the document
// holds.
engine::Json Read(const std::string& relative) {
    engine::Json doc;
    std::string error;
    EXPECT_TRUE(engine::ReadJsonFile(std::filesystem::path(SCRAPBOT_CONTENT) / relative, doc, error)) << error;
    return doc;
}

// The registry's creature catalogue in the managers' prefab: each species once, in its world, with an icon
// the sprite sheet draws, and the chest counting the families' strength steps.
TEST(RegistryContent, TheCatalogueListsEverySpeciesOnceWithItsIconInItsWorld) {
    const engine::Json managers = Read("prefabs/game/managers.json");
    const engine::Json sprites = Read("ui/sprites.json");
    std::set<std::string> icons;
    for (const auto& s : sprites["sprites"]) icons.insert(s["id"].get<std::string>());
    // Points into managers, so that document must stay alive and unchanged while this is used.
    const engine::Json* fields = nullptr;
    for (const auto& p : managers["prefabs"])
        if (p["root"].contains("children"))
            for (const auto& child : p["root"]["children"])
                if (child.value("id", "") == "ratsManager") fields = &child["components"][0]["fields"];
    // Fatal, because everything below dereferences it.
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ((*fields)["player"], "player");
    EXPECT_FALSE((*fields)["isActive"].get<bool>()) << "culling, not the registry, keeps distant enemies cheap";

    // Shared by both worlds, so a species listed once in each is caught as well.
    std::set<int> seen;
    for (const char* world : {"Creatures_World1", "Creatures_World2"}) {
        const bool ocean = std::string(world) == "Creatures_World2";
        for (const auto& d : (*fields)[world]) {
            const int value = d["rat"].get<int>();
            const auto rat = static_cast<eRat>(value);
            // Checked before the number is used as an eRat and turned into a name.
            ASSERT_TRUE(IsValid(rat)) << value;
            const std::string name(ToString(rat));
            SCOPED_TRACE(name);
            EXPECT_TRUE(seen.insert(value).second) << "listed twice";
            // Tests both directions: a crab or shark in the first world fails, and so does any
            // other name in the second.
            EXPECT_EQ(name.starts_with("Crab_") || name.starts_with("Shark_"), ocean);
            EXPECT_TRUE(icons.count(d["ratSprite"].get<std::string>())) << d["ratSprite"];
            const bool step = name.ends_with("_Normal") || name.ends_with("_Improve") || name.ends_with("_Rare") ||
                              name.ends_with("_SuperRare");
            // Crab_Base_Normal ends in a strength step and belongs in the chest; Flying_Normal
            // does too but its family is left out.
            EXPECT_EQ(d["isInRatChest"].get<bool>(), step && !name.starts_with("Flying") && !name.starts_with("Shark"));
        }
    }
    // The values in the set are valid and distinct, so a matching count means that no species is
    // missing.
    EXPECT_EQ(seen.size(), static_cast<size_t>(eRatCount));
}

}  // namespace
