/*
 * Checks how areas of the world start, open, save and come back, how their manager drives the fog,
 * and how a wall falls apart. The fixture builds a managers object around gameData and records
 * progression names and saves. MakeArea then adds one area and runs a frame, so its start has
 * already read the locks when it returns; a test that needs another arrangement changes gameData
 * before that call. Tests open the area, let time pass with Step or RunFor, and read the scene
 * objects back through AreaParts. A derived fixture adds an AreaManager and its fog on top.
 */
#include <gtest/gtest.h>

#include "game/world/ProgressStats.h"
#include "game/RegisterGame.h"
#include <glm/geometric.hpp>
#include "engine/content/SceneBuilder.h"
#include "engine/scene/physics/Rigidbody.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "game/play/ObjectDistraction.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/render/Material.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/RenderSettings.h"
#include "engine/ui/Graphic.h"
#include "game/play/RatSpawner.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/Prefs.h"
#include "game/state/services/LocalizationService.h"
#include "game/world/Area.h"
#include "game/world/AreaManager.h"
#include "game/world/AreaUnlock.h"
#include "game/world/ZoneWallDestroy.h"
#include "tests/game/state/HubFixture.h"

namespace world_test {
namespace {

using hoplark::LevelStatus;

// Compared for exact equality with a material's emission, so a colour on its way to green does not
// count as green.
const engine::Color green{0, 1, 0, 1};

// One area object with a gate (a body with three materials, a sub-gate child and two labels, one of
// them a "NextUnit"), a safe zone, a path and a pay point, plus a spawner on the area itself.
struct AreaParts {
    Area* area = nullptr;
    engine::GameObject* gate = nullptr;
    engine::GameObject* subGate = nullptr;
    engine::Text* label = nullptr;
    engine::Text* nextUnit = nullptr;
    engine::GameObject* safeZone = nullptr;
    engine::GameObject* path = nullptr;
    engine::GameObject* payPoint = nullptr;
    RatSpawner* spawner = nullptr;

    engine::MeshRenderer* body() const { return gate->GetComponent<engine::MeshRenderer>(); }
    engine::Collider* wall() const { return gate->GetComponent<engine::Collider>(); }
    // The third material, index 2, is the one whose emission tells an open gate. The size is
    // tested first, so a body with fewer than three materials reads as not green instead of being
    // indexed past its end.
    bool gateGreen() const {
        const auto m = body()->materials();
        return m.size() > 2 && m[2]->emissionColor == green;
    }
};

// Area state lives in two places here: gameData from the base is the live copy that areas read and
// change, while design is the default handed to the DataManager. Recorders fill progression and
// saves, and tests clear what they count just before the action they measure.
class Areas : public hub_test::HubTest {
protected:
    // The base goes first because rt and gameData, used throughout the rest, come from it.
    void SetUp() override {
        HubTest::SetUp();
        engine::RenderSettings::Reset();
        // Keeps the name of a report only when its status is Start and its score is -1. A Start
        // with a real score, or another status, never reaches ProgressionCount.
        DesignEvents::SetProgressionSink([this](LevelStatus status, const std::string& name, int score) {
            if (status == LevelStatus::Start && score == -1) progression.push_back(name);
        });
        LocalizationService::Instance().Reset();
        // One entry is enough: GATE__1 gives the word that stands before the number on a locked
        // gate, so the expected label is "LEVEL" and not a key.
        ASSERT_TRUE(LocalizationService::Instance().LoadTable(
            "LocalizationTable",
            R"({"locales":[{"code":"en","name":"English"}],"entries":{"GATE__1":{"en":"LEVEL"}}})", "test"));
        // Each entry begins with its locked flag, and a main area's second value is the level it
        // requires. Area 0 is open, 1 and 2 are locked, and 2 requires level 4; sub-area 0 is open
        // and 1 to 3 are locked. The tests pick their numbers by these positions.
        gameData.areas = {{false, 0, false, false}, {true, 0, false, false}, {true, 4, false, false}};
        gameData.subareas = {{false}, {true}, {true}, {true}};
        // Taken as copies, so opening an area in gameData leaves the defaults as they were.
        design.areas = gameData.areas;
        design.subareas = gameData.subareas;
        // Three, because gateGreen looks at index 2; with fewer it would report false for an open
        // gate too.
        for (int i = 0; i < 3; ++i) materials.push_back(std::make_unique<engine::Material>());

        engine::GameObject* managers = rt->CreateGameObjectForBuild("Managers");
        hub = managers->AddComponent<GameManager>();
        // The data pointers are filled in before EndBuild, so the components are wired by the time
        // the build ends and the first frame runs.
        hub->gameData = &gameData;
        managers->AddComponent<engine::AudioSource>();
        save = managers->AddComponent<DataManager>();
        save->timeBetweenSaves = -1000;  // no autosave in between
        save->gameDataCurrent = &gameData;
        save->gameDataDefault = &design;
        managerObject = managers;
        managers->EndBuild();
        DataManager::Saving().Subscribe(*managerObject, [this] { ++saves; });  // dropped with the scene
        // The first frame lets the managers start, and the count is zeroed after it, so a save
        // raised during startup is not charged to a test.
        Step();
        saves = 0;
    }

    void TearDown() override {
        // The sink holds this fixture's address, so it is replaced before the fixture goes away; a
        // later report would otherwise call into a dead object.
        DesignEvents::SetProgressionSink({});
        LocalizationService::Instance().Reset();
        engine::RenderSettings::Reset();
        HubTest::TearDown();
    }

    // Builds the whole area under one object and returns raw pointers into the scene. The area's
    // number, kind and lists are set before EndBuild, and the closing Step runs its start, so the
    // caller sees the arrangement already made from gameData. Calling it again with the same
    // number stands for another start of the same area.
    AreaParts MakeArea(int number, UnlockType type) {
        AreaParts p;
        engine::GameObject* go = nullptr;
        p.area = Build<Area>("Area" + std::to_string(number), &go);
        p.area->AreaNumber = number;
        p.area->unlockType = type;
        p.area->AreaManager = managerObject;
        p.spawner = go->AddComponent<RatSpawner>();

        p.gate = rt->CreateGameObject("Gate", go->transform());
        auto* body = p.gate->AddComponent<engine::MeshRenderer>();
        // Every area's gate shares the same three materials. The arrangement test builds a locked
        // gate right after an open, green one and expects it not to be green, so the colour must
        // not be written into the shared materials.
        for (const auto& m : materials) body->sharedMaterials.emplace_back(m.get());
        p.gate->AddComponent<engine::BoxCollider>();
        // The label sits two levels below the gate, inside a plate, so finding it takes a search
        // through the gate's descendants and not just its direct children.
        p.subGate = rt->CreateGameObject("SubGate", p.gate->transform());
        engine::GameObject* plate = rt->CreateGameObject("Plate", p.subGate->transform());
        p.label = plate->AddComponent<engine::Text>();
        // A marker that no localized label would produce; reading "-" later proves the area left
        // this text alone.
        p.label->SetText("-");
        p.nextUnit = rt->CreateGameObject("NextUnit", p.gate->transform())->AddComponent<engine::Text>();
        p.nextUnit->SetText("next");

        p.safeZone = rt->CreateGameObject("SafeZone", go->transform());
        p.path = rt->CreateGameObject("Path", go->transform());
        p.path->AddComponent<engine::Animator>();
        p.payPoint = rt->CreateGameObject("PayPoint", go->transform());
        p.payPoint->AddComponent<engine::Animator>();
        p.area->Gates.emplace_back(p.gate);
        p.area->SafeZone.emplace_back(p.safeZone);
        p.area->Path.emplace_back(p.path);
        p.area->AreaUnlock.emplace_back(p.payPoint);
        go->EndBuild();
        // Without this frame the start would not have run, and the objects would still be in the
        // state they were built in.
        Step();
        return p;
    }

    int ProgressionCount(const std::string& name) const {
        return static_cast<int>(std::count(progression.begin(), progression.end(), name));
    }

    GameManager* hub = nullptr;
    DataManager* save = nullptr;
    engine::GameObject* managerObject = nullptr;
    GameData design;
    std::vector<std::unique_ptr<engine::Material>> materials;
    std::vector<std::string> progression;
    int saves = 0;
};

// The same number is tried as a main area and as a sub-area, which are looked up in separate
// lists. Safe zone, gate colour and spawner follow the open state, while path, pay point,
// sub-gate, gate body and collider follow the locked one.
TEST_F(Areas, StartShowsTheSavedArrangement) {
    struct Case {
        int number;
        UnlockType type;
        bool open;
    };
    // Sub-area 7 has no entry in the four saved sub-areas; it has to come up locked instead of
    // reading past the end.
    for (const Case& k : {Case{0, UnlockType::MainArea, true}, Case{2, UnlockType::MainArea, false},
                          Case{0, UnlockType::SubArea, true}, Case{3, UnlockType::SubArea, false},
                          Case{7, UnlockType::SubArea, false}}) {
        SCOPED_TRACE(std::to_string(k.number) + (k.type == UnlockType::SubArea ? " sub" : " main"));
        const AreaParts p = MakeArea(k.number, k.type);
        EXPECT_EQ(p.safeZone->activeSelf(), k.open);
        EXPECT_EQ(p.path->activeSelf(), !k.open);
        EXPECT_EQ(p.payPoint->activeSelf(), !k.open);
        if (!k.open) {
            EXPECT_FALSE(p.path->GetComponent<engine::Animator>()->enabled()) << "a locked path waits still";
        }
        // An open gate loses its sub-gate, its visible body and its collider together, so nothing
        // unseen blocks the way.
        EXPECT_EQ(p.subGate->activeSelf(), !k.open);
        EXPECT_EQ(p.body()->enabled(), !k.open);
        EXPECT_EQ(p.wall()->enabled(), !k.open);
        EXPECT_EQ(p.gateGreen(), k.open);
        EXPECT_EQ(p.spawner->hasSpawned, k.open) << "only an open area's enemies come at start";
    }
}

TEST_F(Areas, ALockedMainAreaLabelsItsGatesWithTheLevelItOpensAt) {
    const AreaParts locked = MakeArea(2, UnlockType::MainArea);  // lvlRequired 4
    // The required level counts from zero and the label from one: 4 is shown as 4 + 1 = 5. The
    // text named "NextUnit" is under the same gate but keeps its own words.
    EXPECT_EQ(locked.label->text(), "LEVEL 5");
    EXPECT_EQ(locked.nextUnit->text(), "next");
    const AreaParts sub = MakeArea(1, UnlockType::SubArea);
    EXPECT_EQ(sub.label->text(), "-") << "sub-areas open by payment and carry no level";
}

// Whether the report was already sent is remembered in the preference FirstAreaEvent, not in the
// area. Main area 0 sends it and sets the value to 1; the sub-area with the same number adds
// nothing, and a second main area 0 finds the value set and stays silent.
TEST_F(Areas, TheFirstOpenMainAreaIsReportedOncePerInstallation) {
    MakeArea(1, UnlockType::MainArea);
    EXPECT_EQ(ProgressionCount("MainAreaUnlock0"), 0) << "a locked area reports nothing";
    MakeArea(0, UnlockType::MainArea);
    MakeArea(0, UnlockType::SubArea);
    EXPECT_EQ(ProgressionCount("MainAreaUnlock0"), 1);
    EXPECT_EQ(Prefs().GetInt("FirstAreaEvent", 0), 1);
    MakeArea(0, UnlockType::MainArea);  // the next start
    EXPECT_EQ(ProgressionCount("MainAreaUnlock0"), 1);
}

// One opening goes out under two event names, one underscored and one spaced, and as one
// progression name. Both kinds of area are run through the same checks because their names and
// saved lists differ.
TEST_F(Areas, OpeningSendsItsEventsUnlocksTheSavedStateAndSavesOnce) {
    struct Case {
        int number;
        UnlockType type;
        const char* underscored;
        const char* spaced;
        const char* progression;
    };
    for (const Case& k : {Case{3, UnlockType::SubArea, "Unlock_Sub_Area_3", "Unlock Sub Area:3", "SubAreaUnlock3"},
                          Case{2, UnlockType::MainArea, "Unlock_Main_Area_2", "Unlock Main Area:2", "MainAreaUnlock2"}}) {
        SCOPED_TRACE(k.progression);
        const AreaParts p = MakeArea(k.number, k.type);
        // Cleared after MakeArea, so whatever the area's start reported or saved does not mix with
        // the counts of the opening.
        events.clear();
        saves = 0;
        HapticManager::ClearRecorded();
        p.area->UnlockArea();
        p.area->UnlockArea();  // a second payment or cut-scene changes nothing
        EXPECT_EQ(EventCount(k.underscored), 1);
        EXPECT_EQ(EventCount(k.spaced), 1);
        EXPECT_EQ(ProgressionCount(k.progression), 1);
        EXPECT_EQ(saves, 1);
        // Stops the test here if nothing was recorded, since the next line reads element 0.
        ASSERT_EQ(HapticManager::Recorded().size(), 1u);
        EXPECT_EQ(HapticManager::Recorded()[0].type, HapticTypes::Success);
        EXPECT_FALSE(p.area->IsLocked());
        EXPECT_TRUE(p.spawner->hasSpawned);
        EXPECT_TRUE(p.safeZone->activeSelf());
        // At start a locked path has its animator switched off; opening is what sets it running.
        EXPECT_TRUE(p.path->GetComponent<engine::Animator>()->enabled());
        EXPECT_TRUE(p.payPoint->GetComponent<engine::Animator>()->enabled());
    }
    // Main area 2 was opened but sub-area 2 stays locked, so an opening that wrote into the wrong
    // list would be caught here.
    EXPECT_FALSE(gameData.subareas[3].locked);
    EXPECT_FALSE(gameData.areas[2].locked);
    EXPECT_TRUE(gameData.subareas[2].locked);
}

// Follows the gate along its timeline. The sub-gate is up by 0.2 s; with a 0.1 s pause and a 0.2 s
// fall it is down by about 0.5 s, which the check at 0.6 s sees. The body and collider last longer
// and are gone by 1.1 s.
TEST_F(Areas, TheGateRisesSinksAndIsGoneAboutASecondAfterTheOpening) {
    const AreaParts p = MakeArea(1, UnlockType::SubArea);
    // Read before the opening, because the rise and the drop are both measured from where the
    // sub-gate stood.
    const float y0 = p.subGate->transform()->localPosition().y;
    p.area->UnlockArea();
    RunFor(0.2f);
    EXPECT_NEAR(p.subGate->transform()->localPosition().y, y0 + Area::gateRise, 0.05f);
    RunFor(0.4f);  // sunk after its 0.1 s pause and 0.2 s fall
    EXPECT_NEAR(p.subGate->transform()->localPosition().y, y0 + Area::gateRise - Area::gateDrop, 0.05f);
    EXPECT_FALSE(p.subGate->activeSelf());
    EXPECT_TRUE(p.gateGreen());
    EXPECT_TRUE(p.body()->enabled()) << "the gate stands until the blast";
    RunFor(0.5f);
    EXPECT_FALSE(p.body()->enabled());
    EXPECT_FALSE(p.wall()->enabled());
}

TEST_F(Areas, ThePaidPadAndItsPathPlayTheirClipThenGo) {
    const AreaParts p = MakeArea(2, UnlockType::SubArea);
    ASSERT_TRUE(p.payPoint->activeSelf());
    p.area->UnlockArea();
    // Both objects must still be active right after the opening, as an animator on a hidden object
    // would show nothing of its clip.
    for (engine::GameObject* go : {p.payPoint, p.path}) {
        EXPECT_TRUE(go->activeSelf()) << go->name() << " is shown while its clip plays";
        EXPECT_TRUE(go->GetComponent<engine::Animator>()->enabled());
    }
    // The extra 0.1 s lets the hiding fall in a frame after vanishTime instead of exactly on it.
    RunFor(Area::vanishTime + 0.1f);
    EXPECT_FALSE(p.payPoint->activeSelf()) << "a paid pad does not stay on the ground";
    EXPECT_FALSE(p.path->activeSelf());
}

// The numbers are crossed on purpose: sub-area 2 and main area 1 are opened, so sub-area 1 and
// main area 2 must come back locked. Mixing up the two lists while saving or loading would fail
// one of the four checks.
TEST_F(Areas, OpenedAreasComeBackOpenFromTheSave) {
    MakeArea(2, UnlockType::SubArea).area->UnlockArea();
    MakeArea(1, UnlockType::MainArea).area->UnlockArea();
    GameData fresh;
    fresh.areas = {{false, 0, false, false}, {true, 0, false, false}, {true, 4, false, false}};
    fresh.subareas = {{false}, {true}, {true}, {true}};
    // gameData already holds the opened state in memory. Loading into a fresh copy, where both
    // areas start locked, means the open flags can only have come from the save.
    save->gameDataCurrent = &fresh;
    save->LoadDataFromJson();
    EXPECT_FALSE(fresh.areas[1].locked);
    EXPECT_TRUE(fresh.areas[2].locked);
    EXPECT_FALSE(fresh.subareas[2].locked);
    EXPECT_TRUE(fresh.subareas[1].locked);
}

// Adds the manager that finds areas by kind and number. Areas have to be made first, since
// MakeManager takes their objects.
class AreaManagers : public Areas {
protected:
    // A position in each list is the area's number, so nullptr fills the places of areas a test
    // does not build, such as index 0 in {nullptr, &main1}. The final Step lets the manager decide
    // from gameData whether the fog stands.
    AreaManager* MakeManager(std::vector<AreaParts*> mains, std::vector<AreaParts*> subs) {
        engine::GameObject* go = nullptr;
        AreaManager* m = Build<AreaManager>("AreaManager", &go);
        fog = rt->CreateGameObject("FogWall", go->transform());
        m->Fog = fog;
        for (AreaParts* p : mains) m->mainAreas.emplace_back(p ? p->area->gameObject() : nullptr);
        for (AreaParts* p : subs) m->subAreas.emplace_back(p ? p->area->gameObject() : nullptr);
        go->EndBuild();
        Step();
        return m;
    }
    engine::GameObject* fog = nullptr;
};

TEST_F(AreaManagers, OpensTheAreaOfItsKindAndLiftsTheFogWithTheFirstMainArea) {
    AreaParts main1 = MakeArea(1, UnlockType::MainArea);
    AreaParts main2 = MakeArea(2, UnlockType::MainArea);
    AreaParts sub1 = MakeArea(1, UnlockType::SubArea);
    AreaManager* m = MakeManager({nullptr, &main1, &main2}, {nullptr, &sub1});
    EXPECT_TRUE(fog->activeSelf()) << "the fog stands while main area 1 is closed";

    // Sub-area 1 and main area 1 share their index; opening the first must leave the second
    // locked, although the fog reacts to the index alone.
    m->UnlockArea(1, UnlockType::SubArea);
    EXPECT_FALSE(sub1.area->IsLocked());
    EXPECT_TRUE(main1.area->IsLocked());
    EXPECT_FALSE(fog->activeSelf()) << "index 1 lifts the fog whatever its kind";

    m->UnlockArea(2, UnlockType::MainArea);
    EXPECT_FALSE(main2.area->IsLocked());
    m->UnlockArea(5, UnlockType::MainArea);        // no such area: logged, nothing else
    m->UnlockArea(0, UnlockType::MainArea);        // an empty slot
    m->UnlockArea(1, static_cast<UnlockType>(7));  // not a kind
    // Checked after the bad requests: an unknown kind with index 1 must not fall through to the
    // main area that has that index.
    EXPECT_TRUE(main1.area->IsLocked());
}

// A pay point can report being full more than once. The first report opens the area, sends the
// event and counts one completed point; the second finds the area open and adds nothing.
TEST_F(AreaManagers, AFilledPayPointOpensTheAreaItStandsInOnce) {
    AreaParts sub2 = MakeArea(2, UnlockType::SubArea);
    MakeManager({}, {nullptr, nullptr, &sub2});
    auto* pad = sub2.payPoint->AddComponent<AreaUnlock>();
    pad->areaIndex = 2;
    Step();
    // Events and statistics start from zero here, so the single event and single point below
    // belong to this pad alone.
    events.clear();
    ProgressStats::Current().Reset();
    pad->OnunlockEventDelayed();
    pad->OnunlockEventDelayed();
    EXPECT_FALSE(gameData.subareas[2].locked);
    EXPECT_EQ(EventCount("Unlock_Sub_Area_2"), 1);
    EXPECT_EQ(ProgressStats::Current().payPointsCompleted(), 1);

    // A pad found full at a later start finds its area open: nothing is paid again.
    gameData.subareas[3].locked = false;
    // Built after the flag was cleared, so this area starts open and its pad has nothing left to
    // unlock. The count stays at the 1 earned by the first pad.
    AreaParts sub3 = MakeArea(3, UnlockType::SubArea);
    auto* replay = sub3.payPoint->AddComponent<AreaUnlock>();
    replay->areaIndex = 3;
    Step();
    replay->OnunlockEventDelayed();
    EXPECT_EQ(ProgressStats::Current().payPointsCompleted(), 1);
}

// The decision is made from the saved lock of main area 1, not from the area objects: both lists
// are empty and the fog still comes down.
TEST_F(AreaManagers, TheFogIsDownAtStartOnceMainAreaOneIsOpen) {
    gameData.areas[1].locked = false;
    MakeManager({}, {});
    EXPECT_FALSE(fog->activeSelf());
}

TEST_F(AreaManagers, FogIsPushedBackToItsLimitAndSwitchedOffWithTheRememberedDistance) {
    // Set before the manager is built, because it remembers the fog distance it finds when it
    // starts.
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogEndDistance = 90;
    AreaManager* m = MakeManager({}, {});
    EXPECT_FLOAT_EQ(m->originalFogEndDistance, 90);
    m->IncreaseFog();
    RunFor(1.0f);
    // From 90 the distance grows by about 70 in the first second, to 160; the tolerance of 2
    // allows for whole frames.
    EXPECT_NEAR(engine::RenderSettings::fogEndDistance, 160, 2.0f);
    RunFor(3.0f);
    // The last frame may carry the distance a little past the limit, so it is held between the
    // limit and 2 above it instead of compared exactly.
    EXPECT_GE(engine::RenderSettings::fogEndDistance, AreaManager::fogRaisedEnd);
    EXPECT_LT(engine::RenderSettings::fogEndDistance, AreaManager::fogRaisedEnd + 2.0f) << "it stops at the limit";
    m->DeactivateFog();
    EXPECT_FALSE(engine::RenderSettings::fog);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance, 90);
}

// The first piece goes at once and the others follow at intervals of 0.5 s. After about 1.0 s the
// second is gone and the third still stands, by 1.6 s the third is gone, and by 2.2 s the wall
// object itself.
TEST_F(Areas, AWallBreaksPieceByPieceThenGoes) {
    engine::GameObject* go = nullptr;
    auto* wall = Build<ZoneWallDestroy>("Wall", &go);
    wall->interval = 0.5f;
    std::vector<engine::Handle<engine::GameObject>> pieces;
    for (int i = 0; i < 3; ++i) pieces.emplace_back(rt->CreateGameObject("Piece" + std::to_string(i), go->transform()));
    // The wall gets its own copy of the list, so the null inserted next does not shift the indexes
    // the test uses in pieces.
    wall->wallObjects = pieces;
    wall->wallObjects.insert(wall->wallObjects.begin() + 1, nullptr);  // a piece already gone is passed over
    go->EndBuild();
    // A handle reads as false once its object is destroyed; the raw wall pointer could not be
    // asked at that point.
    const engine::Handle<engine::GameObject> self(go);
    wall->DestroyWall();
    Step();
    EXPECT_FALSE(pieces[0]);
    EXPECT_TRUE(pieces[1]);
    RunFor(1.0f);
    EXPECT_FALSE(pieces[1]);
    EXPECT_TRUE(pieces[2]);
    EXPECT_TRUE(self);
    RunFor(0.6f);
    EXPECT_FALSE(pieces[2]);
    RunFor(0.6f);
    EXPECT_FALSE(self);
}

// Each piece leaves a fragment set where it stood, its fragments pushed away from the wall's direction.
TEST_F(Areas, AWallPieceBreaksIntoFragmentsFlyingAwayFromItsDirection) {
    // The prefab below names its components by type, so the types have to be registered before it
    // is loaded.
    RegisterGameTypes();
    engine::PhysicsSystem::Of(*rt);
    // The fragment's body has gravity off, which leaves its velocity to the push it gets and not
    // to falling.
    engine::PrefabLibrary fragments;
    ASSERT_TRUE(fragments.LoadDocument(engine::Json::parse(R"({"prefabs": [{"id": "testFragments", "root": {
        "name": "Fragments",
        "components": [{"type": "ObjectDistraction", "fields": {"fractions": ["testFragment"]}}],
        "children": [{"id": "testFragment", "name": "Fragment", "components": [
            {"type": "Rigidbody", "fields": {"useGravity": false}},
            {"type": "BoxCollider", "fields": {"size": {"x": 0.2, "y": 0.2, "z": 0.2}}}]}]}}]})"),
                                       "test prefabs"));
    engine::PrefabLibrary::SetMain(&fragments);
    engine::GameObject* go = nullptr;
    auto* wall = Build<ZoneWallDestroy>("Wall", &go);
    wall->fractionPrefab = "testFragments";
    engine::GameObject* from = rt->CreateGameObject("From");
    // Gives a push with a known direction: from (0, 0, -5) to the piece at (3, 1, 0) is (3, 1, 5),
    // the vector the final check uses.
    from->transform()->SetPosition({0, 0, -5});
    wall->direction = from->transform();
    wall->lateralForce = 0;
    engine::GameObject* piece = rt->CreateGameObject("Piece", go->transform());
    piece->transform()->SetPosition({3, 1, 0});
    wall->wallObjects = {engine::Handle<engine::GameObject>(piece)};
    go->EndBuild();
    wall->DestroyWall();
    RunFor(0.1f);
    const auto made = rt->FindObjectsOfType<ObjectDistraction>();
    ASSERT_EQ(made.size(), 1u);
    // The 0.5 allows for some movement during the 0.1 s that has run.
    EXPECT_LT(glm::distance(made[0]->transform()->position(), engine::Vector3(3, 1, 0)), 0.5f) << "where it stood";
    const engine::Rigidbody* body = made[0]->fractions.at(0).Get();
    ASSERT_NE(body, nullptr);
    // A positive dot product means the velocity has a part along (3, 1, 5); its exact angle and
    // strength are left open.
    EXPECT_GT(glm::dot(body->velocity, engine::Vector3(3, 1, 5)), 0) << "away from the wall's direction";
    engine::PrefabLibrary::SetMain(nullptr);
}

}  // namespace
}  // namespace world_test
