/*
 * Guards the two ways rat data is tied to content: the species enum with its key names and numeric
 * values, and the fields of a RatAi built from JSON. The first test walks the enum in both
 * directions and pins a few values; the second builds one node tree without a prefab library and
 * reads the component back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/content/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "game/RegisterGame.h"
#include "game/play/RatAi.h"

namespace {

TEST(RatNames, EverySpeciesHasItsKeyNameBothWays) {
    std::set<std::string_view> seen;
    // Relies on the enumerators running from 0 to eRatCount - 1 without gaps; a gap would have no
    // name and stop the test. The set holds views, so the names must outlive each ToString call.
    for (int i = 0; i < eRatCount; ++i) {
        const auto rat = static_cast<eRat>(i);
        const std::string_view name = ToString(rat);
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(eRatFromName(name), rat) << name;
    }
    // Spot checks at the family boundaries, spelling included.
    const std::pair<eRat, std::string_view> anchors[] = {
        {eRat::Base_Normal, "Base_Normal"},           {eRat::MeeleeZ1_Normal, "MeeleeZ1_Normal"},
        {eRat::Boss, "Boss"},                         {eRat::Flying_Normal, "Flying_Normal"},
        {eRat::Satellite, "Satellite"},               {eRat::Crab_Base_Normal, "Crab_Base_Normal"},
        {eRat::Crab_RedFragment, "Crab_RedFragment"}, {eRat::Shark_Type1, "Shark_Type1"},
    };
    // Matched to anchors by index, so both lists must change together. The numbers matter because
    // content stores a species as an integer: inserting an enumerator early would shift the later
    // ones and change the meaning of existing data.
    const int values[] = {0, 8, 24, 25, 31, 36, 71, 73};
    for (size_t i = 0; i < std::size(anchors); ++i) {
        EXPECT_EQ(static_cast<int>(anchors[i].first), values[i]);
        EXPECT_EQ(ToString(anchors[i].first), anchors[i].second);
    }
    // One past the last species has no name and gives an empty view, while an unknown name gives
    // nullopt.
    EXPECT_EQ(ToString(static_cast<eRat>(eRatCount)), "");
    EXPECT_EQ(eRatFromName("MeleeZ1_Normal"), std::nullopt);  // one e is not the key's name
}

TEST(RatTemplate, ContentFieldsReachTheComponent) {
    RegisterGameTypes();
    engine::Runtime rt;
    engine::SceneBuilder builder(rt, nullptr, nullptr);
    // Errors are not logged but still collected, and the assertion on Ok() prints the first of
    // them.
    builder.SetLogErrors(false);
    // Enums are written as integers, for example type 17 for Shooter_Improve and category 8 for
    // meat. Spawn points are written as node ids, which differ from the node names in case, so the
    // checks below can tell that an id was resolved to its child object.
    const engine::Json nodes = engine::Json::parse(R"([
        {"id": "rat", "name": "Rat", "tag": "Rat", "components": [{"type": "RatAi", "fields": {
            "mainType": 3, "type": 17, "creatureType": 1,
            "givenResources": [{"category": 8, "amount": 3}, {"category": 10, "amount": 1}],
            "dropResources": [{"category": 0, "amount": 2, "prefab": "pickup_money"}],
            "dropItems": [{"item": 0, "prefab": "pickupItem_RatPass"}],
            "xpGiven": 12, "respawnTime": 7.5, "maxHealth": 250, "damage": 9, "pushResistance": 2,
            "SpawnPointsAdditionals": ["muzzleL", "muzzleR"], "SpawnPoint": "muzzle",
            "PlayerLayer": 4, "sightRange": 14, "attackRange": 9, "canAttack": false}}],
         "children": [{"id": "muzzle", "name": "Muzzle"}, {"id": "muzzleL", "name": "MuzzleL"},
                      {"id": "muzzleR", "name": "MuzzleR"}]}
    ])");
    const auto roots = builder.Build(nodes, nullptr, "rat template");
    ASSERT_TRUE(builder.Ok()) << (builder.Errors().empty() ? "" : builder.Errors().front());
    ASSERT_EQ(roots.size(), 1u);
    const RatAi* rat = roots[0]->GetComponent<RatAi>();
    ASSERT_NE(rat, nullptr);
    EXPECT_EQ(rat->mainType, eRatType::Shooter);
    EXPECT_EQ(rat->type, eRat::Shooter_Improve);
    EXPECT_EQ(rat->creatureType, eCreature::Ocean);
    // Sizes are asserted before indexing, so a missing list entry ends the test instead of reading
    // out of bounds.
    ASSERT_EQ(rat->givenResources.size(), 2u);
    EXPECT_EQ(rat->givenResources[0].category, ResourceType::meat);
    EXPECT_EQ(rat->givenResources[1].amount, 1);
    ASSERT_EQ(rat->dropResources.size(), 1u);
    EXPECT_EQ(rat->dropResources[0].prefab, "pickup_money");
    ASSERT_EQ(rat->dropItems.size(), 1u);
    EXPECT_EQ(rat->dropItems[0].item, ItemsManager::CollectableItemType::RatPass);
    EXPECT_EQ(rat->xpGiven, 12);
    EXPECT_FLOAT_EQ(rat->respawnTime, 7.5f);
    EXPECT_FLOAT_EQ(rat->maxHealth, 250);
    EXPECT_EQ(rat->damage, 9);
    EXPECT_FLOAT_EQ(rat->pushResistance, 2);
    ASSERT_EQ(rat->SpawnPointsAdditionals.size(), 2u);
    EXPECT_EQ(rat->SpawnPointsAdditionals[1]->gameObject()->name(), "MuzzleR");
    EXPECT_EQ(rat->SpawnPoint->gameObject()->name(), "Muzzle");
    EXPECT_EQ(rat->PlayerLayer, 4);
    EXPECT_FALSE(rat->canAttack);
    EXPECT_TRUE(rat->chasePlayer);      // the template's default where the text is silent
    EXPECT_TRUE(rat->firstAttack);
    EXPECT_FLOAT_EQ(rat->maxSpawnDistance, 30);
}

}  // namespace
