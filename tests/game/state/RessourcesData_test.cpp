/*
 * Checks how resource balances are read, changed and compared when each balance is a float in the
 * preference store. The fixture gives every slot a type and an icon; tests then seed or read the
 * store directly with Store and Stored and act through RessourcesData in between. Both sides have
 * to build the same record key, the prefix "resourceAmount" plus the kind's name, or the checks
 * would look at a different record.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/state/RessourcesData.h"
#include "StateTestSupport.h"

namespace {

constexpr float largest = std::numeric_limits<float>::max();

class RessourcesDataTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        for (int i = 0; i < ResourceTypeCount; ++i) {
            const auto type = static_cast<ResourceType>(i);
            data.Slot(type)->type = type;
            data.Slot(type)->icon = "sprite:" + std::string(ToString(type));
        }
    }
    void Store(ResourceType type, float amount) {
        prefs().SetFloat("resourceAmount" + std::string(ToString(type)), amount);
    }
    float Stored(ResourceType type) { return prefs().GetFloat("resourceAmount" + std::string(ToString(type))); }
    RessourcesData data;
};

TEST_F(RessourcesDataTest, SlotsFollowTheKindNames) {
    for (int i = 0; i < ResourceTypeCount; ++i) {
        const auto type = static_cast<ResourceType>(i);
        EXPECT_EQ(ResourceTypeFromName(ToString(type)), type);
        EXPECT_EQ(data.Slot(type)->icon, "sprite:" + std::string(ToString(type)));
    }
    // Out-of-range values on both sides of the enum must give null rather than a neighbouring
    // slot.
    EXPECT_EQ(data.Slot(static_cast<ResourceType>(27)), nullptr);
    EXPECT_EQ(data.Slot(static_cast<ResourceType>(-1)), nullptr);
    EXPECT_EQ(&data.meat, data.Slot(ResourceType::meat));
    EXPECT_EQ(&data.key2, data.Slot(ResourceType::key2));
}

TEST_F(RessourcesDataTest, AddAndRemove) {
    struct Case {
        const char* name;
        ResourceType type;
        float stored, add, expected;
    } cases[] = {
        {"plain add", ResourceType::gems, 3, 4.5f, 7.5f},
        {"money has no floor", ResourceType::money, 3, -5, -2},
        {"meat floors at zero", ResourceType::meat, 20, -50, 0},
        {"meat far below becomes largest", ResourceType::meat, 0, -2000000, largest},
        {"meat overflow guard", ResourceType::meat, 3e38f, 1e38f, 3e38f},
        {"meat near the top", ResourceType::meat, 1e38f, 1e38f, 2e38f},
    };
    // The balance is overwritten before each call, so rows do not build on one another. For meat,
    // 20 - 50 is stored as 0, while 3e38 + 1e38 would pass the float limit of about 3.4e38 and
    // leaves the old amount in place.
    for (const auto& c : cases) {
        Store(c.type, c.stored);
        data.AddRessources(c.type, c.add);
        EXPECT_EQ(Stored(c.type), c.expected) << c.name;
    }
    Store(ResourceType::gems, 9);
    // A removal larger than the balance is refused as a whole: 10 from 9 leaves 9, not 0 or -1.
    // Taking exactly the balance is allowed.
    data.RemoveRessources(ResourceType::gems, 10);
    EXPECT_EQ(Stored(ResourceType::gems), 9);
    data.RemoveRessources(ResourceType::gems, 9);
    EXPECT_EQ(Stored(ResourceType::gems), 0);
}

TEST_F(RessourcesDataTest, XpAndUnknownKindsHoldNoBalance) {
    data.AddRessources(ResourceType::xp, 50);
    EXPECT_FALSE(prefs().HasKey("resourceAmountxp"));
    // Even a request for 0 is unavailable here, unlike a known kind that was never written, which
    // reads as 0 and can cover it.
    EXPECT_FALSE(data.AreRessourcesAvailable(ResourceType::xp, 0));
    EXPECT_EQ(data.AvailableAmount(ResourceType::xp), 0);
    EXPECT_EQ(data.MissingRessources(ResourceType::xp, 5), 5);
    EXPECT_EQ(data.GetIcon(ResourceType::xp), "sprite:xp");
    const auto unknown = static_cast<ResourceType>(40);
    data.AddRessources(unknown, 5);
    EXPECT_FALSE(data.AreRessourcesAvailable(unknown, 0));
    EXPECT_EQ(data.MissingRessources(unknown, 5), 5);
    EXPECT_EQ(data.GetIcon(unknown), "");
}

TEST_F(RessourcesDataTest, AvailabilityAndShortfall) {
    EXPECT_TRUE(data.AreRessourcesAvailable(ResourceType::keys, 0));  // never written reads 0
    EXPECT_FALSE(data.AreRessourcesAvailable(ResourceType::keys, 0.5f));
    Store(ResourceType::claws, 10);
    EXPECT_TRUE(data.AreRessourcesAvailable(ResourceType::claws, 10));
    EXPECT_FLOAT_EQ(data.MissingRessources(ResourceType::claws, 14), 4);
    EXPECT_EQ(data.MissingRessources(ResourceType::claws, 6), 0);
    EXPECT_EQ(data.AvailableAmount(ResourceType::claws), 10);
    EXPECT_TRUE(data.CheckMultipleRessourcesAvailable({}));
    EXPECT_TRUE(data.CheckMultipleRessourcesAvailable({{ResourceType::claws, 10}, {ResourceType::keys, 0}}));
    EXPECT_FALSE(data.CheckMultipleRessourcesAvailable({{ResourceType::claws, 10}, {ResourceType::keys, 1}}));
}

TEST_F(RessourcesDataTest, RecordKeyComesFromItsTypeNotItsSlot) {
    // With the gems slot retyped, a call for gems writes under the crystal name, and reading
    // through gems gives the same 6 back because both directions take the key from the slot's
    // type.
    data.gems.type = ResourceType::crystal;
    data.AddRessources(ResourceType::gems, 6);
    EXPECT_EQ(Stored(ResourceType::crystal), 6);
    EXPECT_FALSE(prefs().HasKey("resourceAmountgems"));
    EXPECT_EQ(data.AvailableAmount(ResourceType::gems), 6);
}

}  // namespace
