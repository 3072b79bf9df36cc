/*
 * Gives library tests a small engine to run in, with plain data components in place of the real
 * ones. Constructing the fixture swaps the shared binding table for one that finds and edits the
 * fakes, so a test sets a fake's field, steps the runtime and reads back what the library wrote.
 * Code that has to run during a frame goes through StepCalling, which hands it to a component
 * living in the runtime. The saved table is put back when the fixture is destroyed, after the
 * runtime is gone.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "library/core/SceneBindings.h"

namespace library_test {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Stand-ins for the interface, render, light and physics components the library reaches by binding.
struct FakeRect : engine::Component {
    // These are independent stored values: changing the anchors does not recompute size, so a test
    // that needs a size sets it by hand.
    Vector2 anchoredPosition{0};
    Vector2 size{0};
    Vector2 anchorMin{0};
    Vector2 anchorMax{1};
};
struct FakeGraphic : engine::Component {
    Color color;
};
struct FakeImage : FakeGraphic {};
struct FakeSprite : FakeGraphic {};
struct FakeText : FakeGraphic {};
struct FakeMeshRenderer : FakeGraphic {};
struct FakeLight : engine::Component {
    Color color;
    float intensity = 1;
    float range = 10;
};
struct FakeConstantForce : engine::Component {
    Vector3 relativeForce{0};
};
struct FakeCanvas : engine::Component {
    Vector2 pixelSize{1080, 1920};
};

// The finder looks for T itself while the accessors go through the FakeGraphic base, so one pair
// of lambdas serves the image, sprite, text and mesh fakes. T must derive from FakeGraphic.
template <class T>
TolvaneLibrary::Core::ColorBinding GraphicBinding() {
    using namespace TolvaneLibrary::Core;
    return {FindComponentOf<T>(), PropertyOf<FakeGraphic, Color>([](const FakeGraphic& g) { return g.color; },
                                                                  [](FakeGraphic& g, const Color& c) { g.color = c; })};
}

// Installs the fakes as the library's bindings for one test and puts the old ones back after.
class ScopedFakeBindings {
public:
    // The screen binding returns the current value of this field at each call, so a test changes
    // the screen by editing it between steps.
    TolvaneLibrary::Core::ScreenState screen;

    ScopedFakeBindings() : saved(TolvaneLibrary::Core::Bindings()) {
        using namespace TolvaneLibrary::Core;
        SceneBindings& b = Bindings();
        // Starting from a default-constructed table keeps the saved bindings from carrying over
        // into a test that forgets to fake one.
        b = SceneBindings{};
        b.rect.find = FindComponentOf<FakeRect>();
        b.rect.anchoredPosition = PropertyOf<FakeRect, Vector2>([](const FakeRect& r) { return r.anchoredPosition; },
                                                                [](FakeRect& r, const Vector2& v) { r.anchoredPosition = v; });
        b.rect.size = PropertyOf<FakeRect, Vector2>([](const FakeRect& r) { return r.size; },
                                                    [](FakeRect& r, const Vector2& v) { r.size = v; });
        b.rect.anchorMin = PropertyOf<FakeRect, Vector2>([](const FakeRect& r) { return r.anchorMin; },
                                                         [](FakeRect& r, const Vector2& v) { r.anchorMin = v; });
        b.rect.anchorMax = PropertyOf<FakeRect, Vector2>([](const FakeRect& r) { return r.anchorMax; },
                                                         [](FakeRect& r, const Vector2& v) { r.anchorMax = v; });
        b.image = GraphicBinding<FakeImage>();
        b.spriteRenderer = GraphicBinding<FakeSprite>();
        b.text = GraphicBinding<FakeText>();
        b.meshRenderer = GraphicBinding<FakeMeshRenderer>();
        b.light.find = FindComponentOf<FakeLight>();
        b.light.color = PropertyOf<FakeLight, Color>([](const FakeLight& l) { return l.color; },
                                                     [](FakeLight& l, const Color& c) { l.color = c; });
        b.light.intensity = PropertyOf<FakeLight, float>([](const FakeLight& l) { return l.intensity; },
                                                         [](FakeLight& l, const float& v) { l.intensity = v; });
        b.light.range = PropertyOf<FakeLight, float>([](const FakeLight& l) { return l.range; },
                                                     [](FakeLight& l, const float& v) { l.range = v; });
        b.constantForce.find = FindComponentOf<FakeConstantForce>();
        b.constantForce.relativeForce = PropertyOf<FakeConstantForce, Vector3>(
            [](const FakeConstantForce& f) { return f.relativeForce; },
            [](FakeConstantForce& f, const Vector3& v) { f.relativeForce = v; });
        b.canvas.find = FindComponentOf<FakeCanvas>();
        // The cast is unchecked, so the component passed in must be one that the canvas finder
        // above returned.
        b.canvas.pixelSize = [](const engine::Component& c) { return static_cast<const FakeCanvas&>(c).pixelSize; };
        b.gravity = [] { return Vector3(0, -9.81f, 0); };
        // The lambda holds this object's address, so the table must not be used with it after the
        // object dies; the destructor overwrites it.
        b.screen = [this] { return screen; };
    }
    ~ScopedFakeBindings() { TolvaneLibrary::Core::Bindings() = saved; }
    // What the library binds by itself.
    const TolvaneLibrary::Core::SceneBindings& Defaults() const { return saved; }
    // A copy would leave the screen binding reading the first object's screen, and both
    // destructors would write the table back.
    ScopedFakeBindings(const ScopedFakeBindings&) = delete;
    ScopedFakeBindings& operator=(const ScopedFakeBindings&) = delete;

private:
    TolvaneLibrary::Core::SceneBindings saved;
};

// Runs code inside a frame's per-frame callbacks, where game code starts its tweens.
struct FrameCaller : engine::MonoBehaviour {
    std::vector<std::function<void()>> queued;
    void Update() override {
        // The queue is emptied before anything runs, so a callback that queues another neither
        // disturbs this loop nor runs before the next Update.
        auto now = std::move(queued);
        queued.clear();
        for (auto& fn : now) fn();
    }
};

// A scene source whose scenes are empty: loading one just clears the old scene.
struct EmptyScenes : engine::SceneSource {
    struct Empty : engine::PendingScene {
        float Advance() override { return 1; }
        void Activate(engine::Runtime&) override {}
    };
    int SceneCount() const override { return 2; }
    std::string SceneName(int index) const override { return index == 0 ? "boot" : "main"; }
    std::unique_ptr<engine::PendingScene> Prepare(int) override { return std::make_unique<Empty>(); }
};

class LibraryTest : public ::testing::Test {
protected:
    // Declared before the runtime and so destroyed after it: components torn down with the runtime
    // still see the fakes.
    ScopedFakeBindings bindings;
    engine::Runtime rt;
    engine::LogCapture logs;
    FrameCaller* caller = nullptr;

    void SetUp() override {
        engine::GameObject* go = rt.CreateGameObject("caller");
        // Keeps the object through a scene load, so the raw caller pointer stays usable
        // afterwards.
        go->dontDestroyOnLoad = true;
        caller = go->AddComponent<FrameCaller>();
        rt.Step(0.02f);  // the caller has started
    }

    // Steps one frame of dt whose per-frame callbacks run fn.
    void StepCalling(float dt, std::function<void()> fn) {
        // The callback runs inside the Step below, so it may capture the test's locals by
        // reference.
        caller->queued.push_back(std::move(fn));
        rt.Step(dt);
    }

    int ErrorCount() const {
        int n = 0;
        for (const auto& l : logs.Lines())
            if (l.level == engine::LogLevel::Error) ++n;
        return n;
    }
};

}  // namespace library_test
