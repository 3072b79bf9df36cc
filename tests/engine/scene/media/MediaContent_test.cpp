/*
 * Loads media assets and a scene from JSON and checks that the built components work together: the
 * animator moves a child, the source plays its clip and the constraint finds its bones. The order
 * is fixed: register the component types, load the assets, build the scene against that database,
 * end the build, then step. A table of broken controllers checks that loading fails with a message
 * naming the fault and the document. The last test covers the frame order, with input sampled
 * before behaviours update.
 */
#include <gtest/gtest.h>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Registry.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/media/AudioSystem.h"
#include "engine/scene/media/ChainIK.h"
#include "engine/scene/media/InputSystem.h"
#include "engine/scene/media/RegisterMedia.h"

namespace engine {
namespace {

// The clip lifts `Leaf` from y = 0 to y = 3 over 0.5 s. The curve path is matched against the
// names of children below the animator's object, so it has to agree with the scene. `Closed` has
// no clip, and its transition waits for the condition alone, with no exit time.
const char* kAssets = R"({"assets": [
  {"type": "AnimatorController", "id": "door", "fields": {
    "parameters": [{"name": "Open", "type": 2}],
    "animationClips": [{"name": "Opening", "length": 0.5,
                        "curves": [{"path": "Leaf", "property": 0,
                                    "keys": [{"time": 0, "value": {"x": 0, "y": 0, "z": 0}},
                                             {"time": 0.5, "value": {"x": 0, "y": 3, "z": 0}}]}]}],
    "layers": [{"defaultState": "Closed",
                "states": [{"name": "Closed"}, {"name": "Opening", "clip": "Opening"}],
                "transitions": [{"from": "Closed", "to": "Opening",
                                 "conditions": [{"parameter": "Open", "mode": 0}]}]}]}},
  {"type": "AudioClip", "id": "creak", "fields": {"tone": {"waveform": 3, "frequency": 120, "duration": 0.4}}}
]})";

// `controller` and `clip` refer to asset ids. `root`, `tip` and `target` refer to object ids and
// not names, which is why `leaf` and `Leaf` both appear. The rig needs no id because nothing
// points at it.
const char* kScene = R"([
  {"id": "gate", "name": "Gate", "components": [
     {"type": "Animator", "fields": {"controller": "door"}},
     {"type": "AudioSource", "fields": {"clip": "creak", "volume": 0.5}}],
   "children": [{"id": "leaf", "name": "Leaf", "children": [{"id": "tipObj", "name": "Tip", "position": {"x": 0, "y": 0, "z": 1}}]},
                {"id": "goal", "name": "Goal", "position": {"x": 1, "y": 0, "z": 0}},
                {"name": "Rig", "components": [{"type": "ChainIKConstraint",
                    "fields": {"root": "leaf", "tip": "tipObj", "target": "goal", "weight": 0.5}}]}]}
])";

TEST(MediaContent, ComponentsAndAssetsLoadFromContent) {
    // Registration comes first because the builder creates components from the type names in the
    // scene.
    RegisterMediaComponents();
    for (const char* name : {"Animator", "ChainIKConstraint", "AudioSource", "AudioListener"})
        EXPECT_TRUE(ComponentRegistry::Instance().Has(name)) << name;
    AssetDatabase db;
    // The assets have to be in the database before the scene is built, since the scene refers to
    // them by id. The message guards against an empty error list before indexing it.
    ASSERT_TRUE(db.LoadDocument(Json::parse(kAssets), "media.json")) << (db.Errors().empty() ? "" : db.Errors()[0]);
    Runtime rt;
    SceneBuilder builder(rt, &db, nullptr);
    const auto roots = builder.Build(Json::parse(kScene), nullptr, "scene");
    ASSERT_TRUE(builder.Ok()) << builder.Errors()[0];
    GameObject* gate = roots.at(0);
    gate->EndBuild();  // callbacks run, as when a scene activates
    auto* animator = gate->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->runtimeAnimatorController());
    EXPECT_FLOAT_EQ(animator->GetClipLength("Opening"), 0.5f);
    animator->SetBool("Open", true);
    // One step both takes the transition and advances the new clip: 0.25 s of 0.5 s is halfway, so
    // the leaf is at y = 3 * 0.5 = 1.5.
    rt.Step(0.25f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Opening"));
    EXPECT_NEAR(gate->transform()->Find("Leaf")->localPosition().y, 1.5f, 1e-4f);

    auto* source = gate->GetComponent<AudioSource>();
    ASSERT_TRUE(source->clip);
    // The clip names no file, so the length is the tone's 0.4 s.
    EXPECT_NEAR(source->clip->length(), 0.4f, 1e-3f);
    source->Play();
    // An ASSERT, because the next lines index the first entry.
    ASSERT_EQ(AudioSystem::Of(rt).recorder()->History().size(), 1u);
    EXPECT_EQ(AudioSystem::Of(rt).recorder()->History()[0].clip, "creak");
    EXPECT_FLOAT_EQ(AudioSystem::Of(rt).recorder()->History()[0].params.volume, 0.5f);

    auto* ik = gate->GetComponentInChildren<ChainIKConstraint>();
    // The ids from the scene must have turned into live pointers to objects outside the rig's own
    // branch.
    ASSERT_TRUE(ik && ik->root && ik->tip && ik->target);
    EXPECT_FLOAT_EQ(ik->weight, 0.5f);
}

TEST(MediaContent, BrokenControllersAreReportedByField) {
    RegisterMediaComponents();
    struct Case {
        const char* fields;
        const char* error;
    };
    // Each entry pairs the fields of one broken controller with a piece of the expected message.
    // Entries are otherwise kept valid where it matters: the transition to the unknown state `B`
    // has an exit time, so it is not refused for lacking a condition. The event at 5 gives no clip
    // length, so it is judged against the default.
    const Case cases[] = {
        {R"({"layers": [{"states": []}]})", "at least one state"},
        {R"({"layers": [{"states": [{"name": "A", "clip": "Nope"}]}]})", "no clip named \"Nope\""},
        {R"({"layers": [{"defaultState": "Z", "states": [{"name": "A"}]}]})", "layers[0].defaultState"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]}]})", "no state named \"B\""},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"to": "A"}]}]})", "needs a condition or an exit time"},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "x"}]}]}]})", "no parameter named \"x\""},
        {R"({"parameters": [{"name": "f", "type": 0}], "layers": [{"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "f", "mode": 0}]}]}]})", "does not fit"},
        {R"({"parameters": [{"name": "p"}, {"name": "p"}]})", "repeated parameter"},
        {R"({"animationClips": [{"name": "c", "length": 0}]})", "must be above 0"},
        {R"({"animationClips": [{"name": "c", "events": [{"time": 5, "functionName": "F"}]}]})", "within the clip"},
        {R"({"animationClips": [{"name": "c", "curves": [{"keys": [{"time": 1}, {"time": 0}]}]}]})", "time order"},
    };
    for (const Case& c : cases) {
        // A new database per case, so that the first error belongs to this case and not to an
        // earlier one.
        AssetDatabase db;
        // `Json::array` keeps the single asset inside a list; nested braces holding pairs would
        // become an object.
        Json doc = {{"assets", Json::array({{{"type", "AnimatorController"}, {"id", "bad"}, {"fields", Json::parse(c.fields)}}})}};
        EXPECT_FALSE(db.LoadDocument(doc, "bad.json")) << c.fields;
        ASSERT_FALSE(db.Errors().empty());
        EXPECT_NE(db.Errors()[0].find(c.error), std::string::npos) << db.Errors()[0];
        // The document name has to be in the message as well, so that a content author can find
        // the file.
        EXPECT_NE(db.Errors()[0].find("bad.json"), std::string::npos);
    }
    AssetDatabase db;
    // A clip path that climbs out of the content folder is refused at load, before anything asks
    // for its length.
    Json clip = {{"assets", Json::array({{{"type", "AudioClip"}, {"id", "c"}, {"fields", {{"file", "../secret.wav"}}}}})}};
    EXPECT_FALSE(db.LoadDocument(clip, "clips.json"));
    // A tone needs a duration above 0.
    Json tone = {{"assets", Json::array({{{"type", "AudioClip"}, {"id", "t"}, {"fields", {{"tone", {{"duration", 0}}}}}}})}};
    EXPECT_FALSE(db.LoadDocument(tone, "clips.json"));
}

// The frame samples input first: behaviours of the same frame read the joystick.
class Reader final : public MonoBehaviour {
public:
    void Update() override {
        const Joystick* j = Joystick::Instance();
        // -9 marks a missing joystick, which would otherwise look the same as one at rest.
        seen = j ? j->Direction() : Vector2{-9};
    }
    Vector2 seen{0};
};

TEST(MediaContent, InputIsSampledAtTheStartOfEachFrame) {
    Runtime rt;
    // The systems go in before anything asks for them; with `true`, the audio system gets a
    // recorder.
    AddMediaSystems(rt, true);
    ASSERT_NE(AudioSystem::Of(rt).recorder(), nullptr);  // headless stays silent
    InputServer& input = InputSystem::Of(rt).server();
    auto* reader = rt.CreateGameObject("reader")->AddComponent<Reader>();
    // W is never released, so it is held through each of the three steps below.
    input.KeyDown(SDL_SCANCODE_W);
    input.PointerDown(InputServer::kMousePointer, {5, 5});
    rt.Step(0.02f);
    EXPECT_EQ(reader->seen, Vector2(0, 0));  // a fresh drag leads, with no offset yet
    input.PointerUp(InputServer::kMousePointer, {5, 5});
    rt.Step(0.02f);
    // With the pointer up, the held key gets its turn: W means up, (0, 1).
    EXPECT_EQ(reader->seen, Vector2(0, 1));
    ASSERT_EQ(input.PointerEvents().size(), 2u);
    // Released at the point where it was pressed, the pointer counts as clicked and not dragged.
    EXPECT_EQ(input.PointerEvents()[1].phase, PointerPhase::Click);
    // Pointer events last one frame: with no new input, this step leaves the list empty.
    rt.Step(0.02f);
    EXPECT_TRUE(input.PointerEvents().empty());
}

}  // namespace
}  // namespace engine
