/*
 * Checks how remote values travel from the SDK's configuration service through RemoteConfigManager
 * into the scene. A test writes the served values, boots the SDK, builds the scene and then takes
 * a snapshot of everything the values should have reached: the level table, the pay point, scene
 * objects and the static Values(). The order matters, because the manager can apply a finished
 * report while the scene is being built. If the service fails or is switched off, the documented
 * defaults must arrive instead; before the first report, the design values stay.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "game/state/GameManager.h"
#include "game/state/RemoteConfigManager.h"
#include "game/world/ArrowSafeZone.h"
#include "tests/hoplark/SdkFixture.h"

namespace {

using hoplark::HLRemoteConfig;
using hoplark::HLRemoteConfigManager;
using hoplark::HLWQRemoteConfigSettings;
using hoplark::test::EditSettings;

// The default thresholds, one for each of the 13 remote level keys. The largest still fits in a
// 32-bit int.
constexpr std::array<int, 13> documented{6,       100,     900,      7000,      32000,     90000,     380000,
                                         1500000, 6000000, 25000000, 100000000, 400000000, 1600000000};

// What the applied values reach in the scene.
struct Applied {
    // Scene state and static values are copied here, so a snapshot taken before a second report
    // stays unchanged when the scene is updated.
    std::vector<int> xp;
    int money = 0, screws = 0;
    std::string padText;
    bool props = false, arrow = false;
    engine::Vector3 ratPass{};
    bool useNarrativeBox = false, onboardingShops = false, popUpFreeGems = false, useFragments = false;
    int gemsTuto = 0;
};

// The SDK boots first (as in the boot scene); then the main scene's manager meets the objects it drives.
class RemoteValuesTest : public hoplark::test::SdkTest {
protected:
    // The optional hook is handed to StartSdk so that a test can make the service slow, failing or
    // switched off before the first frame asks it for values.
    void BootSdk(const std::function<void()>& beforeFirstFrame = {}) {
        StartSdk(beforeFirstFrame);
        Step();
    }

    void BuildScene(int levels = 13) {
        // The fixture may build the scene several times in one test, so the table has to start
        // empty.
        gameData.levels.clear();
        for (int i = 0; i < levels; ++i) gameData.levels.push_back({i + 1});  // design values that differ
        engine::GameObject* go = rt->CreateGameObjectForBuild("Managers");
        go->AddComponent<GameManager>()->gameData = &gameData;
        go->EndBuild();

        engine::GameObject* padObject = rt->CreateGameObjectForBuild("PayPoint");
        pad = padObject->AddComponent<AreaUnlock>();
        padText = rt->CreateGameObject("Amount", padObject->transform())->AddComponent<engine::Text>();
        pad->requiredResources.resize(2);
        // The amount 999 matches neither the defaults (50 and 8) nor the served values (70 and
        // 12), so an amount that was not applied stands out. The money line alone has a text,
        // which shows paid and required amounts, as in "0/70".
        pad->requiredResources[0] = {padText, {}, {}, {}, 999, 0, {}, ResourceType::money, {}};
        pad->requiredResources[1].requiredAmout = 999;
        pad->requiredResources[1].type = ResourceType::screws;
        padObject->EndBuild();

        engine::GameObject* arrowObject = rt->CreateGameObjectForBuild("ArrowSafeZone");
        arrow = arrowObject->AddComponent<ArrowSafeZone>();
        arrowObject->EndBuild();
        props = rt->CreateGameObject("Props");
        ratPass = rt->CreateGameObject("RatPass");

        engine::GameObject* remoteObject = rt->CreateGameObjectForBuild("RemoteConfig");
        remote = remoteObject->AddComponent<RemoteConfigManager>();
        // The targets must be set before EndBuild, while the object is still under construction,
        // so the manager finds them when it starts.
        remote->PropsToReduce = props;
        remote->SubAreaUnlock1 = pad;
        remote->RatPass = ratPass;
        remoteObject->EndBuild();
        Step();
    }

    Applied Read() const {
        Applied a;
        for (const Levels& l : gameData.levels) a.xp.push_back(l.xpRequired);
        a.money = pad->requiredResources[0].requiredAmout;
        a.screws = pad->requiredResources[1].requiredAmout;
        a.padText = padText->text();
        a.props = props->activeSelf();
        a.arrow = arrow->canUseArrowSafeZone;
        a.ratPass = ratPass->transform()->position();
        const RemoteConfigValues& v = RemoteConfigManager::Values();
        a.useNarrativeBox = v.useNarrativeBox;
        a.onboardingShops = v.onboardingShops;
        a.popUpFreeGems = v.popUpFreeGems;
        a.useFragments = v.useFragments;
        a.gemsTuto = v.gemsTuto;
        return a;
    }

    // The count must not exceed 13, since the end iterator is taken without a check.
    static std::vector<int> Documented(size_t n = 13) { return {documented.begin(), documented.begin() + n}; }

    GameData gameData;
    AreaUnlock* pad = nullptr;
    engine::Text* padText = nullptr;
    ArrowSafeZone* arrow = nullptr;
    engine::GameObject* props = nullptr;
    engine::GameObject* ratPass = nullptr;
    RemoteConfigManager* remote = nullptr;
};

// Each value here differs from its default, so a key that is ignored cannot pass unnoticed.
// Switches are sent as text and numbers as numbers. Levels 0 and 12 cover both ends of the table,
// and 2000000000 is still within the int range.
const nlohmann::json served = {
    {"useNarrativeBox", "true"}, {"activateProps", "true"}, {"onboardingShops", "false"},
    {"arrowSafeZone", "true"},   {"popUpFreeGems", "false"}, {"ratPassFirstZone", "true"},
    {"useFragments", "false"},   {"gemsTuto", 30},           {"tutoZoneUnlockAmountMoney", 70},
    {"tutoZoneUnlockAmountScrew", 12}, {"xpRequired_level_0", 10}, {"xpRequired_level_12", 2000000000}};

TEST_F(RemoteValuesTest, ServedValuesWinAndAFailedOrSwitchedOffServiceAppliesTheDefaults) {
    std::vector<int> servedXp = Documented();
    servedXp.front() = 10;
    servedXp.back() = 2000000000;
    const Applied fromService{servedXp, 70, 12, "0/70", true, true, {-2.2f, 5.04f, -36.2f}, true, false, false, false, 30};
    // The defaults are not simply "off": the onboarding shops, the free gems pop-up and the
    // fragments are on unless the service says otherwise.
    const Applied defaults{Documented(), 50, 8, "0/50", false, false, {-50.5f, 5.04f, 3.3f}, false, true, true, true, 15};
    struct Case {
        const char* what;
        std::function<void()> setUp;  // before the SDK's first frame
        Applied expected;
    };
    const Case cases[] = {
        {"the service answers", [] {}, fromService},
        {"the service fails", [] { EditSettings<HLWQRemoteConfigSettings>().fail = true; }, defaults},
        {"remote configuration switched off",
         [] { HLRemoteConfig::OverrideDefaultValue("HLRemoteConfig", int32_t{0}); }, defaults},
        {"its provider switched off",
         [] { HLRemoteConfig::OverrideDefaultValue("HLCorvantaRemoteConfig", int32_t{0}); }, defaults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the failure flag that an earlier case has set.
        HLWQRemoteConfigSettings::Reset();
        // The served values are written in the failing cases too, so finding the defaults there
        // shows that the values were really held back.
        WriteRemoteOverride(served);
        BootSdk(c.setUp);
        // Initialization must complete even when the service fails or is switched off; otherwise
        // the game would wait for an answer that does not come.
        ASSERT_EQ(HLRemoteConfigManager::Instance()->InitializationStatus(), hoplark::InitializationStatus::COMPLETED);
        BuildScene();
        const Applied a = Read();
        EXPECT_EQ(a.xp, c.expected.xp);
        EXPECT_EQ(a.money, c.expected.money);
        EXPECT_EQ(a.screws, c.expected.screws);
        EXPECT_EQ(a.padText, c.expected.padText) << "the pad shows its new price";
        EXPECT_EQ(a.props, c.expected.props);
        EXPECT_EQ(a.arrow, c.expected.arrow);
        EXPECT_EQ(a.ratPass, c.expected.ratPass);
        EXPECT_EQ(a.useNarrativeBox, c.expected.useNarrativeBox);
        EXPECT_EQ(a.onboardingShops, c.expected.onboardingShops);
        EXPECT_EQ(a.popUpFreeGems, c.expected.popUpFreeGems);
        EXPECT_EQ(a.useFragments, c.expected.useFragments);
        EXPECT_EQ(a.gemsTuto, c.expected.gemsTuto);
    }
}

TEST_F(RemoteValuesTest, NothingIsAppliedUntilTheServiceAnswersThenEachReportApplies) {
    // Slower than the SDK's time-out: the time-out reports a failure (defaults), the late answer its values.
    WriteRemoteOverride({{"tutoZoneUnlockAmountMoney", 70}, {"xpRequired_level_0", 10}});
    EditSettings<HLWQRemoteConfigSettings>().fetchDelay = 7.f;
    BootSdk();
    BuildScene();
    EXPECT_EQ(Read().xp[0], 1) << "design values until the first report";
    EXPECT_EQ(Read().money, 999);
    // After six seconds the time-out has reported but the seven-second fetch has not, so the
    // defaults are in place. Two more seconds let the late answer through, and it must replace
    // them.
    RunSeconds(6.f);
    EXPECT_EQ(Read().xp, Documented());
    EXPECT_EQ(Read().money, 50);
    RunSeconds(2.f);
    EXPECT_EQ(Read().xp[0], 10);
    EXPECT_EQ(Read().money, 70);
}

TEST_F(RemoteValuesTest, AReportAfterTheStartAppliesTheSameValuesAgain) {
    WriteRemoteOverride(served);
    BootSdk();
    BuildScene();
    const Applied first = Read();
    // Raises the completion event by hand, as a second report would. Applying has to set values
    // rather than add to them, or the amounts would drift.
    HLRemoteConfigManager::Instance()->CompletedForSdk().Invoke(true);
    const Applied again = Read();
    EXPECT_EQ(again.xp, first.xp);
    EXPECT_EQ(again.money, first.money);
    EXPECT_EQ(again.screws, first.screws);
    EXPECT_EQ(again.ratPass, first.ratPass);
    EXPECT_EQ(again.props, first.props);
}

TEST_F(RemoteValuesTest, BadNumbersKeepTheDefaultsWithALogLine) {
    WriteRemoteOverride({{"xpRequired_level_3", "abc"},
                         {"xpRequired_level_4", 0},
                         {"xpRequired_level_5", -7},
                         {"xpRequired_level_6", 12345},
                         {"tutoZoneUnlockAmountMoney", "lots"},
                         {"tutoZoneUnlockAmountScrew", 0}});
    BootSdk();
    // The capture opens after the SDK boot and before the scene is built, because the values are
    // applied, and the bad ones logged, during the build.
    engine::LogCapture log;
    BuildScene();
    std::vector<int> expected = Documented();
    // A threshold is checked on its own and not against its neighbours: 12345 is accepted although
    // the entry before it is 90000.
    expected[6] = 12345;
    EXPECT_EQ(Read().xp, expected) << "no threshold of 0 or less, which would grant a level on every gain";
    EXPECT_EQ(Read().money, 50);
    EXPECT_EQ(Read().screws, 0) << "a free line is a designer's choice";
    // Text that is not a number reads as -1, which is why the message for "abc" shows -1. Zero is
    // refused as a threshold but accepted as an amount.
    for (const char* line : {"xpRequired_level_3 = -1 is not a valid experience threshold; it stays 7000",
                             "xpRequired_level_4 = 0 is not a valid experience threshold; it stays 32000",
                             "xpRequired_level_5 = -7 is not a valid experience threshold; it stays 90000",
                             "tutoZoneUnlockAmountMoney = -1 is not a valid amount; it stays 50"})
        EXPECT_EQ(log.Count(line), 1) << line;
}

TEST_F(RemoteValuesTest, OnlyTheExactTextTrueTurnsASwitchOn) {
    // The rejected forms differ by case, by a leading space, or by being a number. useFragments
    // and popUpFreeGems default to on, so finding them off shows that an unmatched text turns a
    // switch off instead of keeping its default. The exact "true" at the end is the control.
    WriteRemoteOverride({{"useNarrativeBox", "True"},
                         {"activateProps", "1"},
                         {"arrowSafeZone", 1},
                         {"useFragments", "TRUE"},
                         {"popUpFreeGems", " true"},
                         {"ratPassFirstZone", "true"}});
    BootSdk();
    BuildScene();
    const Applied a = Read();
    EXPECT_FALSE(a.useNarrativeBox);
    EXPECT_FALSE(a.props);
    EXPECT_FALSE(a.arrow);
    EXPECT_FALSE(a.useFragments);
    EXPECT_FALSE(a.popUpFreeGems);
    EXPECT_EQ(a.ratPass, (engine::Vector3{-2.2f, 5.04f, -36.2f}));
}

TEST_F(RemoteValuesTest, TheTableGetsTheValuesItHasRoomFor) {
    struct Case {
        int levels;
        std::vector<int> expected;
        int errors;
    };
    std::vector<int> longer = Documented();
    // Entries 13 and 14 have no remote key, so a table of 15 keeps its design values 14 and 15
    // there.
    longer.push_back(14);
    longer.push_back(15);
    // A table of 10 takes the first ten thresholds, and the first index without room, 10, is
    // logged once.
    const Case cases[] = {{10, Documented(10), 1}, {13, Documented(), 0}, {15, longer, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        BootSdk();
        engine::LogCapture log;
        BuildScene(c.levels);
        EXPECT_EQ(Read().xp, c.expected);
        EXPECT_EQ(log.Count("Trying to set XP for a level that does not exist. Level index: 10"), c.errors);
    }
}

}  // namespace
