/*
 * Checks the content's enemy prefabs twice over: first as they are built, then in a fight with the
 * robot. The first fixture loads assets and prefabs once for its suite and builds templates into a
 * runtime that is new for each test and never stepped, so those tests read authored values and
 * structure. The second fixture builds the robot's scene, steps it 0.02 s at a time and watches
 * for lost health, flying objects and animation states. Both reach a prefab through the id that
 * TemplateId derives from the species, so a renamed species or prefab shows up in either half.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.h"
#include "engine/content/JsonFiles.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/navigation/NavMeshSurface.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/physics/Collider.h"
#include "engine/scene/physics/PhysicsSystem.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/RegisterGame.h"
#include "game/play/MovementController.h"
#include "game/play/PlayerStates.h"
#include "game/play/Pool.h"
#include "game/play/Projectile.h"
#include "game/play/RatAi.h"
#include "RobotScene.h"

namespace {

using engine::Json;
using engine::Vector3;

// The prefab id is the enum's own name behind a fixed prefix: Base_Normal gives
// "enemy_Base_Normal". Renaming a species therefore means renaming its prefab too.
std::string TemplateId(eRat rat) { return "enemy_" + std::string(ToString(rat)); }

// The content's assets and prefabs, loaded once; each template is built on its own in a plain world.
class BestiaryContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Prefab files name their components by type string, so the game's types are registered
        // before the content is loaded and built.
        RegisterGameTypes();
        engine::Log::SetQuiet(true);
        content = std::make_unique<Content>();
        // The result is stored instead of asserted here, and SetUp checks it before each test.
        // When the assets fail to load, the prefabs are not tried and loaded stays false.
        content->loaded = content->assets.Load(SCRAPBOT_CONTENT) && content->prefabs.Load(SCRAPBOT_CONTENT);
    }
    // Frees the shared content when the suite ends instead of leaving it to static destruction at
    // program exit.
    static void TearDownTestSuite() { content.reset(); }

    void SetUp() override {
        ASSERT_TRUE(content->loaded);
        // The systems are put in place before a test builds its first template, so colliders,
        // renderers, UI parts and animators are built into a runtime that already has them.
        engine::PhysicsSystem::Of(rt);
        engine::RenderSystem::Ensure(rt);
        engine::UiSystem::Ensure(rt);
        engine::AddMediaSystems(rt, true);
    }

    // A prefab built from its text; null with a failure when it does not build.
    engine::GameObject* BuildPrefab(const std::string& id) {
        engine::SceneBuilder builder(rt, &content->assets, &content->prefabs);
        // Builder errors are kept out of the log because the loop below turns each one into a test
        // failure.
        builder.SetLogErrors(false);
        // The node holds nothing but the prefab reference, so the object shows the template's own
        // values with no overrides.
        Json node = Json::object();
        node["prefab"] = id;
        engine::GameObject* go = builder.BuildOne(node, nullptr, id);
        for (const std::string& e : builder.Errors()) ADD_FAILURE() << e;
        return go;
    }
    // Null means either that the prefab did not build or that its root has no RatAi, so callers
    // check before use. Repeated calls add further enemies to the same runtime, and earlier
    // pointers stay usable because the tests on this fixture destroy nothing.
    RatAi* Build(eRat rat) {
        engine::GameObject* go = BuildPrefab(TemplateId(rat));
        return go ? go->GetComponent<RatAi>() : nullptr;
    }

    // The world size of the box around the enemy's body meshes.
    static Vector3 SizeOf(const RatAi& rat) { return ModelSize(*rat.ratMesh); }
    // Takes the first renderer found under the model, inactive ones included, as the colour of the
    // whole body. The model must have at least one renderer.
    static engine::Color BodyColour(const RatAi& rat) {
        return rat.ratMesh->GetComponentInChildren<engine::MeshRenderer>(true)->color;
    }

    struct Content {
        engine::AssetDatabase assets;
        engine::PrefabLibrary prefabs;
        bool loaded = false;
    };
    // Static, so the tests of the suite share one load; a pointer, so that its lifetime can follow
    // the suite's set-up and tear-down.
    static inline std::unique_ptr<Content> content;
    // Belongs to the fixture object, which the framework creates anew for each test, so enemies
    // built by one test are not seen by the next.
    engine::Runtime rt;
};

// The attack kind a species' name promises; the bosses that wait to be hit before shooting are shooters.
eRatType ExpectedKind(const std::string& name) {
    struct Rule {
        const char* prefix;
        eRatType kind;
    };
    // None of these prefixes begins another one, so the order of the rows does not affect the
    // result.
    static const Rule rules[] = {
        {"Base_", eRatType::Running},       {"Crab_Base_", eRatType::Running},    {"Crab_Chest_", eRatType::Running},
        {"Shooter_", eRatType::Shooter},    {"Crab_Shooter_", eRatType::Shooter}, {"Crab_Laser_", eRatType::Shooter},
        {"BossZone2", eRatType::Shooter},   {"BossZone4", eRatType::Shooter},     {"BossZone5", eRatType::Shooter},
        {"BossZone6", eRatType::Shooter},   {"Satellite", eRatType::Shooter},     {"Bomber_", eRatType::Bomber},
        {"Crab_Bomber_", eRatType::Bomber}, {"BossZone3", eRatType::Bomber},      {"Flying_", eRatType::Flying},
    };
    // Searching backwards from position 0 can match just at the start, which makes this a
    // starts-with test. "Crab_Base_Normal" therefore misses "Base_" and matches "Crab_Base_".
    for (const Rule& r : rules)
        if (name.rfind(r.prefix, 0) == 0) return r.kind;
    // Names without a rule are expected to bite: BasicAttack_Normal, Shark_Type1 and also plain
    // Boss, which none of the longer BossZone prefixes matches. A new species of another kind
    // needs a row above.
    return eRatType::Melee;
}

TEST_F(BestiaryContentTest, EverySpeciesHasExactlyOneTemplateOfItsSpeciesKindAndFamily) {
    // Templates carrying an enemy, counted over every prefab file; the terminals' guardians are their species'
    // templates with a gear to drop, under ids of their own.
    std::map<std::string, int> withRatAi;
    // Counts in the files' own JSON, so an id defined twice, even in two files, shows up as a
    // count of 2.
    for (const auto& file : engine::JsonFilesUnder(std::filesystem::path(SCRAPBOT_CONTENT) / "prefabs")) {
        Json doc;
        std::string error;
        ASSERT_TRUE(engine::ReadJsonFile(file, doc, error)) << error;
        // Looks at the components of each prefab's root and not at its children. A prefab without
        // a component list is read as having an empty one.
        for (const Json& prefab : doc["prefabs"])
            for (const Json& c : prefab["root"].value("components", Json::array()))
                if (c.value("type", "") == "RatAi" && prefab["id"].get<std::string>().rfind("guardian_", 0) != 0)
                    ++withRatAi[prefab["id"].get<std::string>()];
    }
    // Has to run before the loop below: looking up a missing species with operator[] inserts it
    // with a count of 0 and would change the size. Together with the count of 1 per species, it
    // also rules out enemies under ids that belong to no species.
    EXPECT_EQ(withRatAi.size(), static_cast<size_t>(eRatCount));

    for (int i = 0; i < eRatCount; ++i) {
        const eRat species = static_cast<eRat>(i);
        const std::string name(ToString(species));
        SCOPED_TRACE(name);
        EXPECT_EQ(withRatAi[TemplateId(species)], 1);
        RatAi* rat = Build(species);
        ASSERT_NE(rat, nullptr);
        EXPECT_EQ(rat->type, species);
        EXPECT_EQ(rat->mainType, ExpectedKind(name));
        // The name's prefix decides the family: Crab_ and Shark_ names are ocean creatures, the
        // rest are rats, bosses and the Satellite included.
        const bool ocean = name.rfind("Crab_", 0) == 0 || name.rfind("Shark_", 0) == 0;
        EXPECT_EQ(rat->creatureType, ocean ? eCreature::Ocean : eCreature::Rat);
        EXPECT_TRUE(rat->gameObject()->CompareTag("Rat"));
    }
}

TEST_F(BestiaryContentTest, EveryTemplatesPartsAreItsOwnAndStartHidden) {
    // The sprite ids are gathered once up front, so the loop over the species needs just a lookup
    // for each.
    std::set<std::string> sprites;
    {
        Json sheet;
        std::string error;
        const auto path = std::filesystem::path(SCRAPBOT_CONTENT) / "ui" / "sprites.json";
        ASSERT_TRUE(engine::ReadJsonFile(path, sheet, error)) << error;
        for (const Json& s : sheet["sprites"]) sprites.insert(s["id"].get<std::string>());
    }
    for (int i = 0; i < eRatCount; ++i) {
        const eRat species = static_cast<eRat>(i);
        SCOPED_TRACE(std::string(ToString(species)));
        RatAi* rat = Build(species);
        ASSERT_NE(rat, nullptr);
        engine::Transform* root = rat->transform();
        // True for a real descendant of the enemy, false for null and for the root itself. The
        // root is ruled out because a part that is hidden or shown by itself must not switch the
        // whole enemy with it.
        const auto inside = [&](const engine::Transform* t) { return t && t != root && t->IsChildOf(root); };

        EXPECT_TRUE(sprites.count("sprite:rat_" + std::string(ToString(species))));
        // Asserted, not just expected, because the lines below call through both pointers.
        ASSERT_TRUE(rat->ratAnim && rat->ratAnim->runtimeAnimatorController());
        // The same three states are required of each species whatever its attack kind, and they
        // must be on layer 0.
        for (const char* state : {"Attack", "Shoot", "Grenade"}) EXPECT_TRUE(rat->ratAnim->HasState(0, state)) << state;
        for (const char* parameter : {"Running", "shoot"})
            EXPECT_GE(rat->ratAnim->runtimeAnimatorController()->FindParameter(parameter), 0) << parameter;
        // Stops the test when a part is unset, since the checks that follow dereference these
        // references.
        ASSERT_TRUE(rat->ratMesh && rat->healthSlider && rat->deathEffect && rat->attackFeedBackSprite &&
                    rat->ressourcesGivenObject);
        EXPECT_TRUE(inside(rat->ratMesh->transform()));
        EXPECT_TRUE(inside(rat->healthSlider->transform()));
        // Tests each object's own active flag, so a part that is switched on fails even if a
        // hidden parent would keep it from showing.
        for (engine::GameObject* hidden : {rat->deathEffect.Get(), rat->attackFeedBackSprite.Get(),
                                           rat->ressourcesGivenObject.Get(), rat->healthSlider->gameObject()}) {
            EXPECT_TRUE(inside(hidden->transform())) << hidden->name();
            EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
        }
        // The search includes inactive objects, because the death effect was just required to
        // start hidden.
        EXPECT_NE(rat->deathEffect->GetComponentInChildren<engine::ParticleSystem>(true), nullptr);
        EXPECT_NE(rat->gameObject()->GetComponent<engine::NavMeshAgent>(), nullptr);
        EXPECT_NE(rat->gameObject()->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_NE(rat->gameObject()->GetComponent<engine::AudioSource>(), nullptr);
        EXPECT_TRUE(rat->DeathSound);

        // Its hits, experience and rewards show as floating numbers; its money flies out as coins.
        EXPECT_FALSE(rat->floatingTextPrefab.empty() || rat->floatingTextXPPrefab.empty() ||
                     rat->floatingTextMeatPrefab.empty());
        EXPECT_TRUE(std::any_of(rat->dropResources.begin(), rat->dropResources.end(),
                                [](const Drops& d) { return d.category == ResourceType::money; }));
        // Every template it names exists.
        std::vector<std::string> named{rat->projectile, rat->grenadePrefab, rat->floatingTextPrefab,
                                       rat->floatingTextXPPrefab, rat->floatingTextMeatPrefab};
        for (const Drops& d : rat->dropResources) {
            named.push_back(d.prefab);
            EXPECT_FALSE(d.prefab.empty());
            EXPECT_GT(d.amount, 0);
        }
        for (const DropsItem& d : rat->dropItems) {
            named.push_back(d.prefab);
            EXPECT_FALSE(d.prefab.empty());
        }
        // Empty ids are passed over because a species need not have both a projectile and a
        // grenade. The ids that must be filled in are checked separately, by the lines above and
        // by the attack kind's case below.
        for (const std::string& id : named) {
            if (!id.empty()) {
                EXPECT_NE(content->prefabs.Find(id), nullptr) << id;
            }
        }

        // Reward line i shows on child i: an icon, then the amount.
        const engine::Transform* display = rat->ressourcesGivenObject->transform();
        // Spare children are allowed, but too few would make GetChild ask for a slot that is not
        // there, so the test stops here.
        ASSERT_GE(display->childCount(), static_cast<int>(rat->givenResources.size()));
        for (int line = 0; line < static_cast<int>(rat->givenResources.size()); ++line) {
            const engine::Transform* slot = display->GetChild(line);
            // The order of the two children matters as well as their number: the image is looked
            // for at index 0 and the text at index 1.
            ASSERT_GE(slot->childCount(), 2);
            EXPECT_NE(slot->GetChild(0)->gameObject()->GetComponent<engine::Image>(), nullptr);
            EXPECT_NE(slot->GetChild(1)->gameObject()->GetComponent<engine::Text>(), nullptr);
            EXPECT_GT(rat->givenResources[static_cast<size_t>(line)].amount, 0);
        }

        // What each attack kind needs to attack with.
        switch (rat->mainType) {
            case eRatType::Shooter: {
                EXPECT_TRUE(rat->muszzle && rat->weaponSound);
                EXPECT_GT(rat->projectileSpeed, 5);
                // The projectile is built as an object of its own, so its components can be read
                // without the shooter having to fire.
                engine::GameObject* shot = BuildPrefab(rat->projectile);
                ASSERT_NE(shot, nullptr) << rat->projectile;
                const auto* projectile = shot->GetComponent<Projectile>();
                ASSERT_NE(projectile, nullptr) << rat->projectile;
                // The shot must not be marked as the player's, since it is fired by an enemy.
                EXPECT_FALSE(projectile->IsPlayerprojectile);
                EXPECT_TRUE(projectile->push);  // the shooter's push reaches the robot
                ASSERT_NE(shot->GetComponent<PoolLifetime>(), nullptr) << "a miss would fly forever";
                const auto* ball = shot->GetComponent<engine::SphereCollider>();
                ASSERT_TRUE(ball && ball->isTrigger);
                // A shot born inside its shooter's body ends on it at once.
                const float body = rat->gameObject()->GetComponent<engine::CapsuleCollider>()->radius;
                // The main spawn point and the additional ones are held to the same distance rule,
                // so a boss with several muzzles is checked at each.
                std::vector<const engine::Transform*> muzzles{rat->SpawnPoint.Get()};
                for (const auto& extra : rat->SpawnPointsAdditionals) muzzles.push_back(extra.Get());
                for (const engine::Transform* muzzle : muzzles) {
                    // A muzzle left unset fails here too, before its position is read.
                    ASSERT_TRUE(inside(muzzle));
                    Vector3 offset = muzzle->position() - root->position();
                    // The height is dropped, so a muzzle straight above the body counts as
                    // distance 0 and fails. With a body radius of 0.5 and a ball radius of 0.2, a
                    // muzzle has to sit more than 0.7 out from the root.
                    offset.y = 0;
                    EXPECT_GT(engine::Math::Magnitude(offset), body + ball->radius) << muzzle->name();
                }
                break;
            }
            case eRatType::Bomber:
                EXPECT_TRUE(inside(rat->SpawnPoint.Get()));
                // Looks the grenade up without building it. An empty id is not skipped here,
                // unlike in the list of names above, so a bomber has to name one.
                EXPECT_NE(content->prefabs.Find(rat->grenadePrefab), nullptr) << rat->grenadePrefab;
                EXPECT_GT(rat->grenadeThrowForce, 0);
                break;
            case eRatType::Melee: {
                // The bite is a trigger in front of the body, reaching the enemy through its body; shots and
                // the robot's targeting pass through volumes tagged "Range".
                const auto colliders = rat->gameObject()->GetComponentsInChildren<engine::Collider>(true);
                // One collider must meet all three conditions. A trigger on the root does not
                // count, since the bite needs an object and tag of its own.
                EXPECT_TRUE(std::any_of(colliders.begin(), colliders.end(), [&](const engine::Collider* c) {
                    return c->isTrigger && c->gameObject() != rat->gameObject() && c->gameObject()->CompareTag("Range");
                }));
                break;
            }
            default: break;
        }
    }
}

TEST_F(BestiaryContentTest, RangesAndTimingsAreSane) {
    for (int i = 0; i < eRatCount; ++i) {
        const eRat species = static_cast<eRat>(i);
        SCOPED_TRACE(std::string(ToString(species)));
        const RatAi* rat = Build(species);
        ASSERT_NE(rat, nullptr);
        EXPECT_GT(rat->maxHealth, 0);
        EXPECT_GT(rat->xpGiven, 0);
        EXPECT_GT(rat->pushResistance, 0);
        EXPECT_GT(rat->respawnTime, 0);
        EXPECT_GT(rat->walkPointRange, 1);
        // The upper bound keeps the distance of a patrol point below the distance at which the
        // enemy gives up.
        EXPECT_LT(rat->walkPointRange, rat->maxSpawnDistance);
        // The field is a bit mask, not a layer index: if the layer's index were 2, the expected
        // value would be 1 << 2, which is 4. Extra bits fail as well as a missing one.
        EXPECT_EQ(rat->PlayerLayer, 1 << engine::LayerMask::NameToLayer("Ignore Raycast"));
        EXPECT_GT(rat->gameObject()->GetComponent<engine::NavMeshAgent>()->speed(), 1);
        // An enemy that cannot attack must be of the Running kind, and the rules for attacks below
        // do not apply to it.
        if (!rat->canAttack) {
            EXPECT_EQ(rat->mainType, eRatType::Running);
            continue;
        }
        // It sees the robot before it can hit it, and gives up the chase at its leash.
        EXPECT_GT(rat->attackRange, 0);
        // With the checks around it this gives the order 0 < attackRange < sightRange <
        // maxSpawnDistance, for example 2, 10 and 20. Changing one of the three values may need
        // the others moved too.
        EXPECT_GT(rat->sightRange, rat->attackRange);
        EXPECT_LT(rat->sightRange, rat->maxSpawnDistance);
        // Flying enemies are left out, so a damage of 0 is allowed for them.
        if (rat->mainType != eRatType::Flying) {
            EXPECT_GT(rat->damage, 0);
        }
        if (rat->mainType == eRatType::Shooter || rat->mainType == eRatType::Bomber) {
            // Ranged attacks need at least half a second between them; for Melee no lower limit is
            // checked.
            EXPECT_GE(rat->timeBetweenAttacks, 0.5f);
            EXPECT_GE(rat->attackRange, 6);  // out of reach of a bite
        }
        if (rat->mainType == eRatType::Melee) {
            EXPECT_GT(rat->pushForce, 0);
        }
    }
}

// The four strength steps of a family grow in size, health, experience and rewards, each its own tint.
TEST_F(BestiaryContentTest, StrengthStepsGrowInSizeHealthAndRewards) {
    const char* families[] = {"Base",        "BasicAttack",      "MeeleeZ1",         "MeeleeZ2",
                              "Shooter",     "Bomber",           "Crab_Base",        "Crab_AttackType1",
                              "Crab_AttackType2", "Crab_AttackType3", "Crab_Chest", "Crab_Bomber",
                              "Crab_Shooter", "Crab_Laser"};
    // Multiples of the family's Normal health, not of the step before, indexed by the step's
    // position in the list.
    const float healthSteps[] = {1, 1.5f, 2.5f, 4};
    for (const char* family : families) {
        SCOPED_TRACE(family);
        std::vector<const RatAi*> steps;
        for (const char* step : {"_Normal", "_Improve", "_Rare", "_SuperRare"}) {
            // Goes from name to species, the reverse of ToString. The result is empty for an
            // unknown name, so a misspelt family stops the test here.
            const auto species = eRatFromName(std::string(family) + step);
            ASSERT_TRUE(species.has_value());
            steps.push_back(Build(*species));
            ASSERT_NE(steps.back(), nullptr);
        }
        // Credited at death or thrown out as pickups of one each.
        const auto rewardTotal = [](const RatAi* r, ResourceType kind) {
            // Adds both ways of paying out, so a step may move money from direct credit to pickups
            // without seeming to pay less.
            int total = 0;
            for (const Currency& c : r->givenResources) total += c.category == kind ? c.amount : 0;
            for (const Drops& d : r->dropResources) total += d.category == kind ? d.amount : 0;
            return total;
        };
        // Starts at 1 because each step is compared with the one before it.
        for (size_t s = 1; s < steps.size(); ++s) {
            SCOPED_TRACE(s);
            EXPECT_GT(SizeOf(*steps[s]).x, SizeOf(*steps[s - 1]).x);
            // The tolerance is a tenth of the expected multiple. With 100 health on Normal, Rare
            // must have 225 to 275 and SuperRare 360 to 440.
            EXPECT_NEAR(steps[s]->maxHealth / steps[0]->maxHealth, healthSteps[s], 0.1f * healthSteps[s]);
            EXPECT_GT(steps[s]->xpGiven, steps[s - 1]->xpGiven);
            EXPECT_GT(rewardTotal(steps[s], ResourceType::money), rewardTotal(steps[s - 1], ResourceType::money));
            // The number of reward lines may stay the same from step to step but must not shrink;
            // it is the money total that has to rise.
            EXPECT_GE(steps[s]->givenResources.size(), steps[s - 1]->givenResources.size());
            const engine::Color a = BodyColour(*steps[s]), b = BodyColour(*steps[s - 1]);
            // The channel differences are summed, so 0.02 on each of red, green and blue passes
            // with 0.06, while 0.03 on red alone fails. Just neighbouring steps are compared.
            EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.05f);
        }
    }
}

// Earth's families by the area that brings them: each area's Normal gives about four times the
// experience of the last area's, and each family looks different from the others.
TEST_F(BestiaryContentTest, FamiliesRiseFourfoldAlongTheAreasAndLookApart) {
    // Pairs a species with its area's number. The numbers must rise strictly, since their
    // difference is the divisor of the exponent below, and gaps such as 1 to 3 are taken into
    // account there.
    const std::pair<eRat, int> byArea[] = {{eRat::Base_Normal, 0},     {eRat::BasicAttack_Normal, 1},
                                           {eRat::MeeleeZ1_Normal, 3}, {eRat::MeeleeZ2_Normal, 4},
                                           {eRat::Shooter_Normal, 5},  {eRat::Bomber_Normal, 6},
                                           {eRat::Flying_Normal, 7}};
    for (size_t i = 1; i < std::size(byArea); ++i) {
        const RatAi* a = Build(byArea[i - 1].first);
        const RatAi* b = Build(byArea[i].first);
        ASSERT_TRUE(a && b);
        // The root spreads the growth over the areas between the two. BasicAttack in area 1 and
        // MeeleeZ1 in area 3 are two apart, so 16 times the experience counts as 4 per area, and
        // the bounds of 3 and 5 let that pair differ by 9 to 25 times.
        const float perArea = std::pow(static_cast<float>(b->xpGiven) / static_cast<float>(a->xpGiven),
                                       1.0f / static_cast<float>(byArea[i].second - byArea[i - 1].second));
        EXPECT_GE(perArea, 3) << ToString(byArea[i].first);
        EXPECT_LE(perArea, 5) << ToString(byArea[i].first);
    }

    // Families with strength steps appear once, by their Normal, because their steps share a look
    // and are told apart by tint in the test above. A new family has to be added by hand to be
    // compared.
    const eRat looks[] = {eRat::Base_Normal,         eRat::BasicAttack_Normal,      eRat::MeeleeZ1_Normal,
                          eRat::MeeleeZ2_Normal,     eRat::Shooter_Normal,          eRat::Bomber_Normal,
                          eRat::Boss,                eRat::Flying_Normal,           eRat::BossZone2,
                          eRat::BossZone3,           eRat::BossZone4,               eRat::BossZone5,
                          eRat::BossZone6,           eRat::Satellite,               eRat::Rat_PurpleFragment,
                          eRat::Crab_Base_Normal,    eRat::Crab_AttackType1_Normal, eRat::Crab_AttackType2_Normal,
                          eRat::Crab_AttackType3_Normal, eRat::Crab_Chest_Normal,   eRat::Crab_Bomber_Normal,
                          eRat::Crab_Shooter_Normal, eRat::Crab_Laser_Normal,       eRat::Crab_PurpleFragment,
                          eRat::Crab_Crystal,        eRat::Shark_Type1};
    std::vector<std::pair<engine::Color, size_t>> seen;  // body colour and number of parts
    for (eRat species : looks) {
        const RatAi* rat = Build(species);
        ASSERT_NE(rat, nullptr);
        const engine::Color c = BodyColour(*rat);
        const size_t parts = rat->ratMesh->GetComponentsInChildren<engine::MeshRenderer>(true).size();
        // Comparing with the ones already seen covers each pair once. Two families pass when their
        // colours differ by more than 0.08 in total or when their models have different numbers of
        // renderers, so equal colours are fine on differently built bodies.
        for (const auto& [other, otherParts] : seen)
            EXPECT_TRUE(std::abs(c.r - other.r) + std::abs(c.g - other.g) + std::abs(c.b - other.b) > 0.08f ||
                        parts != otherParts)
                << ToString(species);
        seen.emplace_back(c, parts);
    }
    // Bosses tower over their area's rats.
    const RatAi* boss = Build(eRat::Boss);
    // The strongest step is the one to beat, as it is the largest of its family.
    const RatAi* rat = Build(eRat::BasicAttack_SuperRare);
    ASSERT_TRUE(boss && rat);
    EXPECT_GT(SizeOf(*boss).y, 1.5f * SizeOf(*rat).y);
}

}  // namespace

namespace {

// The content's robot on a walkable floor with one template of each attacking kind in front of it.
class BestiaryFightTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RobotScene::RegisterTypes(); }

    void SetUp() override {
        // Put in before the scene is built, and replaced again in TearDown, so that preferences
        // held by one test's store do not reach the next.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        ASSERT_TRUE(scene.Build(SCRAPBOT_CONTENT));
        for (const auto& e : scene.errors) ADD_FAILURE() << e;
        // These main pointers refer to members of this fixture's scene and have to be cleared
        // before it is destroyed.
        engine::AssetDatabase::SetMain(&scene.assets);
        engine::PrefabLibrary::SetMain(&scene.prefabs);
        engine::GameObject* floor = scene.rt.Find("Floor");
        ASSERT_NE(floor, nullptr);
        // The surface is added before the first step, so it has had a frame to start by the time
        // an enemy is placed on the floor.
        floor->AddComponent<engine::NavMeshSurface>();
        scene.rt.Step(0.02f);
        vitals = PlayerStates::Instance();
        ASSERT_NE(vitals, nullptr);
        MovementController::Instance()->maxSpeed = 5;  // the speed upgrade's value; it also ends pushes
    }

    void TearDown() override {
        // TearDown runs while the scene still exists. Without these two lines the main pointers
        // would be left dangling once the fixture is destroyed.
        engine::AssetDatabase::SetMain(nullptr);
        engine::PrefabLibrary::SetMain(nullptr);
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    RatAi* Place(eRat species, float distance) {
        // Puts the enemy ahead of the robot along z and one unit lower. With the robot at (0, 1,
        // 0), a distance of 6 gives (0, 0, 6), and the half turn makes the enemy face the robot.
        const Vector3 at = vitals->transform()->position() + Vector3(0, -1, distance);
        engine::GameObject* go = engine::Instantiate(TemplateId(species), at, engine::Math::Euler(0, 180, 0));
        return go ? go->GetComponent<RatAi>() : nullptr;
    }

    // Health and shield are added together, so a hit that the shield takes in full still shows as
    // a loss.
    float Vitals() const { return vitals->currentHealth + vitals->currentShield; }

    // A live copy of a template in flight (pooled copies and clones carry the template's name first).
    const engine::GameObject* Flying(const std::string& name) const {
        // Goes through the runtime's objects and returns the first match, or null when there is
        // none. Inactive objects are passed over, so a pooled copy waiting for reuse is not
        // mistaken for a shot, and the Rigidbody requirement leaves out objects that merely share
        // the name.
        for (const auto& o : scene.rt.Objects()) {
            const auto* go = dynamic_cast<const engine::GameObject*>(o.get());
            if (go && go->activeInHierarchy() && go->name().rfind(name, 0) == 0 && go->GetComponent<engine::Rigidbody>())
                return go;
        }
        return nullptr;
    }

    RobotScene scene;
    PlayerStates* vitals = nullptr;
};

// Each attack kind's template, left to its own decisions, reaches the robot with its own means.
TEST_F(BestiaryFightTest, EachAttackKindReachesTheRobot) {
    struct Case {
        eRat species;
        float distance;
    };
    const Case cases[] = {{eRat::BasicAttack_Normal, 6}, {eRat::MeeleeZ2_Rare, 8},  {eRat::Crab_AttackType1_Normal, 6},
                          {eRat::Shark_Type1, 9},        {eRat::Shooter_Normal, 8}, {eRat::Crab_Laser_Normal, 10},
                          {eRat::Satellite, 10},         {eRat::Bomber_Normal, 9},  {eRat::Crab_Bomber_Normal, 9},
                          {eRat::BossZone3, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.species)));
        // Undoes the damage of the previous case. It comes before the starting value is read, so a
        // drop below that value belongs to this enemy.
        vitals->Heal(1e6f);
        RatAi* rat = Place(c.species, c.distance);
        ASSERT_NE(rat, nullptr);
        const float before = Vitals();
        // What it sends at the robot, by the name of the object it spawns; a bite sends nothing.
        const std::string sent = rat->mainType == eRatType::Shooter ? rat->projectile
                                 : rat->mainType == eRatType::Bomber ? "Grenade"
                                                                     : "";
        bool reached = false;
        const engine::GameObject* thrown = nullptr;
        std::set<std::string> played;  // the animation states it went through
        // Gives the enemy up to 400 frames, which is 8 s, to walk up and attack. The loop ends at
        // the first damage or at the first sight of the thrown object, so the checks below catch
        // that object early in its flight.
        for (int frame = 0; frame < 400 && !reached && !thrown; ++frame) {
            scene.rt.Step(0.02f);
            reached = Vitals() < before;
            if (!sent.empty()) thrown = Flying(sent);
            played.insert(rat->ratAnim->GetCurrentAnimatorStateInfo(0).name);
        }
        // One more frame is recorded because the loop can stop on the very frame of the attack,
        // before the animator reports the new state.
        scene.rt.Step(0.02f);
        played.insert(rat->ratAnim->GetCurrentAnimatorStateInfo(0).name);
        const char* attack = rat->mainType == eRatType::Melee     ? "Attack"
                             : rat->mainType == eRatType::Shooter ? "Shoot"
                                                                  : "Grenade";
        EXPECT_TRUE(played.count(attack)) << attack;
        if (sent.empty()) {
            EXPECT_TRUE(played.count("Run")) << "it ran to the robot";
            EXPECT_TRUE(reached) << "a bite landed";
        } else {
            ASSERT_NE(thrown, nullptr) << sent << " flew";
            // Thrown from the enemy towards the robot.
            const Vector3 toRobot = vitals->transform()->position() - rat->transform()->position();
            const Vector3 from = thrown->transform()->position();
            for (int frame = 0; frame < 5; ++frame) scene.rt.Step(0.02f);
            const Vector3 moved = thrown->transform()->position() - from;
            // A positive product means that the object moved less than 90 degrees away from the
            // robot's direction over 5 frames, or 0.1 s.
            EXPECT_GT(engine::Math::Dot(Vector3(moved.x, 0, moved.z), Vector3(toRobot.x, 0, toRobot.z)), 0) << sent;
            // And a shot lands: one that passes over the robot's body never hurts it.
            if (rat->mainType == eRatType::Shooter) {
                // Waits up to 150 frames, or 3 s, for the hit and does not wait if it has already
                // happened. Grenades are checked for direction alone.
                for (int frame = 0; frame < 150 && Vitals() >= before; ++frame) scene.rt.Step(0.02f);
                EXPECT_LT(Vitals(), before) << sent << " hit the robot";
            }
        }
        // Takes the enemy out without paying rewards, and the step after it lets the removal take
        // effect before the next case is placed.
        rat->RemoveRatWithoutReward();
        scene.rt.Step(0.02f);
    }
}

}  // namespace
