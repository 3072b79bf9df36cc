/*
 * Adjusts the picture to the device and reports its frame rate through four components that work
 * independently. Scenery starts in high detail, is judged once by frame rate and has its result
 * kept in GameData; from then on a timer switches props by distance. The others fade night vision
 * and toggle depth of field after a delay, fit a rectangle to the safe area, and show a frame-rate
 * text.
 */
#include "game/state/DisplayQuality.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/scene/render/Camera.h"
#include "game/state/GameManager.h"
#include "game/state/SceneInstance.h"
#include "library/core/SceneBindings.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

// --- scenery detail ---

void TerrainQuality::Awake() {
    // The name has to match the string that Start gives to Invoke.
    ExposeMethod("CheckAndSetTerrainQuality", [this] { CheckAndSetTerrainQuality(); });
}

void TerrainQuality::Start() {
    if (!terrain) terrain = gameObject();
    props.clear();
    for (engine::MeshRenderer* r : terrain->GetComponentsInChildren<engine::MeshRenderer>(true))
        props.push_back({engine::Handle<engine::MeshRenderer>(r), true});
    const GameManager* hub = GameManager::Instance();
    if (const GameData* data = hub ? hub->GetGameData() : nullptr) CurrentQuality = data->gameQuality;
    if (CurrentQuality.Checked) {
        // A result from an earlier check is applied at once, and no new measurement is started.
        Apply(CurrentQuality.IsHighQuality ? high : low);
        return;
    }
    // The probe runs under high detail, so it measures the load that the high setting would really
    // cause.
    Apply(high);
    CheckFps = true;
    Invoke("CheckAndSetTerrainQuality", probeDelay);
}

void TerrainQuality::Update() {
    if (CheckFps) {
        const float dt = engine::Time::deltaTime();
        // A frame of zero length would divide by zero, so the last measured rate is kept.
        if (dt > 0) currentFPS = 1.0f / dt;
    }
    cullTimer -= engine::Time::deltaTime();
    if (cullTimer <= 0) Cull();
}

void TerrainQuality::CheckAndSetTerrainQuality() {
    // Ends the measuring in Update, so currentFPS stays at the value judged here. A rate exactly
    // equal to lowFpsBelow counts as high.
    CheckFps = false;
    // The last frame measured decides, not an average.
    const bool highQuality = !(currentFPS < lowFpsBelow);
    Apply(highQuality ? high : low);
    CurrentQuality.IsHighQuality = highQuality;
    CurrentQuality.Checked = true;
    const GameManager* hub = GameManager::Instance();
    if (GameData* data = hub ? hub->GetGameData() : nullptr) data->gameQuality = CurrentQuality;
}

void TerrainQuality::Apply(const SceneryDetail& level) {
    detail = level;
    // Thinning keeps an even spread: prop i stays when i x density crosses a whole number.
    for (size_t i = 0; i < props.size(); ++i) {
        // With density 0.5, prop 0 goes from 0 to 0.5 and is dropped, while prop 1 goes from 0.5
        // to 1 and is kept, so every second prop stays. Density 1 keeps all, 0 none.
        const float at = static_cast<float>(i) * level.density;
        props[i].kept = std::floor(at + level.density) > std::floor(at);
    }
    // Shows the new level at once instead of at the next timer tick.
    Cull();
}

void TerrainQuality::Cull() {
    cullTimer = cullInterval;
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 eye = camera ? camera->transform()->position() : engine::Vector3(0);
    // Distances are compared squared, which saves a square root per prop. With a draw distance of
    // 50, a prop offset by (30, 0, 40) gives 2500 against 2500 and is still drawn.
    const float reach = detail.drawDistance * detail.drawDistance;
    for (const Prop& p : props) {
        engine::MeshRenderer* r = p.renderer.Get();
        if (!r) continue;
        const engine::Vector3 d = r->transform()->position() - eye;
        // Without a camera there is no distance to judge, so every kept prop is shown.
        const bool near = !camera || glm::dot(d, d) <= reach;
        const bool on = p.kept && near;
        if (r->enabled() != on) r->SetEnabled(on);
    }
}

int TerrainQuality::DrawnProps() const {
    int n = 0;
    for (const Prop& p : props) n += p.renderer && p.renderer->enabled() ? 1 : 0;
    return n;
}

// --- post-processing ---

void PostPcontroller::Awake() {
    ClaimInstance(instance, this);
}

void PostPcontroller::Start() {
    depthOfField = globalVolume ? globalVolume->TryGetDepthOfField() : nullptr;
}

void PostPcontroller::SetNightVision(float delay) { StartCoroutine(NightVision(delay)); }

void PostPcontroller::SetDepthOfField(bool isActive, float delay) { StartCoroutine(DepthOfField(isActive, delay)); }

engine::RoutineHandle PostPcontroller::FadeTo(float target) {
    engine::PostProcessVolume* volume = nightVisionVolume.Get();
    if (!volume) return {};
    // The fade goes on after this call returns, so it holds a handle and looks the volume up at
    // each step instead of keeping a raw pointer.
    const engine::Handle<engine::PostProcessVolume> h(volume);
    return TolvaneTools::Interp(
        [h](float w) {
            if (engine::PostProcessVolume* v = h.Get()) v->weight = w;
        },
        volume->weight, target, fadeSeconds);
}

engine::Routine PostPcontroller::NightVision(float delay) {
    // The fade is not awaited, so the delay counts from its start and includes the fade-in time.
    FadeTo(1);
    co_await engine::WaitForSeconds(delay);
    FadeTo(0);
}

engine::Routine PostPcontroller::DepthOfField(bool isActive, float delay) {
    co_await engine::WaitForSeconds(delay);
    if (depthOfField) depthOfField->active = isActive;
}

// --- safe area ---

void SafeArea::Awake() {
    const auto& rect = TolvaneLibrary::Core::Bindings().rect;
    engine::Component* area = TolvaneLibrary::Core::Find(rect.find, gameObject());
    if (!area || !rect.anchorMin.set || !rect.anchorMax.set) return;
    const auto screen = TolvaneLibrary::Core::CurrentScreen();
    const engine::Vector2 size = screen.resolution;
    if (!(size.x > 0 && size.y > 0)) return;  // no screen yet: anchors would not be numbers
    // Anchors are fractions of the screen: on 1000 x 2000 with a safe area at (0, 100) sized 1000
    // x 1800, they become (0, 0.05) and (1, 0.95).
    rect.anchorMin.set(*area, screen.safeArea.position / size);
    rect.anchorMax.set(*area, (screen.safeArea.position + screen.safeArea.size) / size);
}

// --- frame-rate readout ---

void FramerateController::Start() {
    if (engine::Text* t = screenRefreshRatio.Get())
        t->SetText("ScreenRefreshRateRatio: " + std::to_string(runtime().screenRefreshRate));
    timeleft = updateInterval;
}

void FramerateController::Update() {
    if (!showFps) return;
    const float dt = engine::Time::deltaTime();
    timeleft -= dt;
    // Sums per-frame rates, so the readout is their mean: at time scale 1, frames of 0.01 and 0.03
    // s show 66.67, not the 50 that frames over time would give.
    if (dt > 0) accum += engine::Time::timeScale() / dt;
    ++frames;
    if (timeleft <= 0) {
        char text[48];
        std::snprintf(text, sizeof text, "Fps: %.2f", frames > 0 ? accum / static_cast<float>(frames) : 0.0);
        if (engine::Text* t = frameRateText.Get()) t->SetText(text);
        accum = 0;
        frames = 0;
        timeleft = updateInterval;
    }
}
