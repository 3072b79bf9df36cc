// A window frame of the main scene at 540x960 (portrait phone size): the engine step, the scene and
// interface drawn, the picture presented and finished. Needs a display: run it under xvfb-run, where
// Mesa's software rasteriser stands for a weak GPU. Args: the size of each shadow cascade's map (0: no
// shadows), its filter (1: four taps) and the multisampling of the window's views (samples per pixel).
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <sys/resource.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/GameApp.h"
#include "engine/content/Paths.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "hoplark/services/HLServicesConfig.h"

namespace {

// Fixed names under the temp directory, so two runs at the same time would share them. The data
// directory is wiped for each MainScene, while the config directory is kept and its settings file
// rewritten.
const std::filesystem::path kData = std::filesystem::temp_directory_path() / "scrapbot-bench-window-frame";
const std::filesystem::path kConfig = std::filesystem::temp_directory_path() / "scrapbot-bench-window-frame-config";

// Owns the booted game with a window and renderer of its own. Every failing step of the
// constructor leaves renderer null, so callers test that one pointer before calling Frame. Members
// are destroyed in reverse order: renderer, then its window, then the app.
struct MainScene {
    std::optional<scrapbot::GameApp> app;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::string error;

    MainScene() {
        if (std::getenv("DISPLAY") == nullptr) {
            error = "no display: run under xvfb-run";
            return;
        }
        // Leftover data from an earlier run would change what the game boots into.
        std::filesystem::remove_all(kData);
        std::filesystem::create_directories(kConfig / "Hoplark");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Boot runs.
        std::ofstream(kConfig / "Hoplark" / "HLCustomGDPRSettings.json") << R"({"headlessAnswer": "acceptAll"})";
        engine::Paths::Current().config = kConfig;
        scrapbot::Options o;
        o.headless = true;  // the SDK's stand-ins answer at once; the window below is ours
        o.verbosity = scrapbot::Verbosity::Quiet;
        o.dataDir = kData.string();
        o.contentDir = SCRAPBOT_CONTENT;
        app.emplace(o);
        if (!app->Boot(error)) return;
        // Steps until scene 1 is the active one. The cap of 2000 frames keeps the loop from
        // running forever.
        for (int frames = 0; app->runtime().scenes().activeSceneIndex() != 1 && frames < 2000; ++frames)
            app->StepFrames(1);
        engine::WindowOptions wo;
        wo.width = 540;
        wo.height = 960;
        wo.hidden = true;
        wo.targetFrameRate = 0;
        window = engine::Window::Create(wo, error);
        if (window) renderer = engine::Renderer::Create(*window, engine::RendererOptions{}, error);
        // Frame passes the interface's draw lists to the renderer, so drawing is switched on only
        // once there is one.
        if (renderer) engine::UiSystem::Ensure(app->runtime()).SetDrawing(true);
    }

    void Frame() {
        engine::Runtime& rt = app->runtime();
        engine::UiSystem& ui = engine::UiSystem::Ensure(rt);
        window->PollEvents({});
        ui.SetScreenSize(engine::Vector2(540, 960));
        // The step is constant, so the game advances by the same simulated time however slowly the
        // picture is drawn.
        rt.Step(1.0f / 60);
        if (engine::RenderSystem* rs = engine::RenderSystem::Current()) renderer->Render(*rs, ui.DrawLists());
        renderer->Present();
        // Blocks until the GL commands are done. Without it the timer could stop while work is
        // still queued, and that cost would land in a later frame.
        glFinish();
    }
};

// User plus system time of every thread in the process. With 1.5 s of user and 0.25 s of system
// time it returns 1.75; only differences between two calls are of use here.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Wall time depends on how many cores the rasteriser's threads get; the CPU time of all threads per
// frame is the work itself, steadier on a busy machine.
template <class Frame>
void TimeFrames(benchmark::State& state, const engine::Renderer& renderer, Frame&& frame) {
    // These frames run before the first CPU reading and outside the timed loop, so they enter
    // neither figure.
    for (int i = 0; i < 30; ++i) frame();  // targets made, caches warm
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) frame();
    // A rate counter is divided by the elapsed time, which is wall time under UseRealTime: 300
    // frames in 6 s give 50.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Can exceed the frame's wall time when several threads draw: 12 CPU seconds over 300 frames
    // give 40 ms, even if they took 6 s on the clock.
    state.counters["allThreadsCpuMs"] = (ProcessCpuSeconds() - cpu0) * 1e3 / static_cast<double>(state.iterations());
    // The mesh counts below describe the last frame alone, not an average over the run.
    const engine::FramePacket& last = renderer.LastFrame();
    size_t window = 0, textures = 0;
    for (int v = 0; v < last.viewCount; ++v) {
        // A target texture of 0 marks a view drawn to the window; any other value counts towards
        // the texture views.
        const engine::ViewPacket& view = last.views[static_cast<size_t>(v)];
        (view.targetTexture == 0 ? window : textures) += view.instances.size();
    }
    state.counters["windowMeshes"] = static_cast<double>(window);
    state.counters["textureMeshes"] = static_cast<double>(textures);  // the minimap's
    state.counters["shadowCasters"] = static_cast<double>(last.shadow.instances.size());  // over every cascade
    state.counters["samples"] = static_cast<double>(renderer.Samples());
}

void BM_MainSceneWindowFrame(benchmark::State& state) {
    // Both switches are set before MainScene is constructed, because its constructor already boots
    // the game.
    engine::Log::SetQuiet(true);
    hoplark::HLServicesConfig::SetHeadless(true);
    MainScene scene;
    if (!scene.renderer) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    scene.renderer->SetShadows(static_cast<int>(state.range(0)), state.range(1) != 0);
    scene.renderer->SetAntiAliasing(static_cast<int>(state.range(2)));
    TimeFrames(state, *scene.renderer, [&] { scene.Frame(); });
}

// A busy stretch of world as the game camera sees it: 400 props of every mesh on a 200 m ground, a
// dozen capsule-and-box robots, sky, fog and the sun; no game code, only the renderer.
void BM_PropFieldWindowFrame(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    using namespace engine;
    std::string error;
    WindowOptions wo;
    wo.width = 540;
    wo.height = 960;
    wo.hidden = true;
    wo.targetFrameRate = 0;
    const auto window = Window::Create(wo, error);
    // Without a window the renderer is null too, so the single check below covers both failures,
    // with error passed to both calls. The window is declared first and therefore outlives the
    // renderer.
    const auto renderer = window ? Renderer::Create(*window, RendererOptions{}, error) : nullptr;
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer->SetShadows(static_cast<int>(state.range(0)), state.range(1) != 0);
    renderer->SetAntiAliasing(static_cast<int>(state.range(2)));
    // The scene is filled once and then drawn unchanged, so each frame submits the same 461 items:
    // the ground, 400 props and 12 robots of five parts.
    SceneInput scene;
    CameraItem cam;
    cam.position = {0, 25, -22};
    cam.rotation = Math::Euler(50, 0, 0);
    cam.fieldOfView = 45;
    cam.farClipPlane = 400;
    cam.targetWidth = 540;
    cam.targetHeight = 960;
    scene.cameras.push_back(cam);
    scene.sun = {Math::Rotate(Math::Euler(50, -30, 0), Math::Forward()), {1.1f, 1.05f, 0.97f, 1}};
    scene.ambient = {0.35f, 0.36f, 0.4f, 1};
    scene.fog = {true, {0.62f, 0.74f, 0.86f, 1}, 40, 140};
    scene.sky = {true, {0.62f, 0.74f, 0.86f, 1}, {0.27f, 0.47f, 0.8f, 1}};
    scene.shadows = {true, 60, 3};
    auto add = [&](PrimitiveType mesh, Vector3 p, Vector3 size, Color color) {
        DrawItem d;
        d.mesh = mesh;
        // The scale applies before the translation, so p stays the world position whatever the
        // size.
        d.model = glm::scale(glm::translate(glm::mat4(1), p), size);
        d.color = color;
        scene.items.push_back(d);
    };
    // The ground lies at y = 5, which is why the props and robots below add 5 to their heights.
    add(PrimitiveType::Plane, {0, 5, 0}, {20, 1, 20}, {0.45f, 0.62f, 0.35f, 1});
    const PrimitiveType meshes[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder};
    for (int i = 0; i < 400; ++i) {
        // A 20 by 20 grid at 5 m spacing: i = 0 stands at (-50, -30) and i = 399 at (45, 65).
        const float x = static_cast<float>(i % 20) * 5 - 50, z = static_cast<float>(i / 20) * 5 - 30;
        // Heights run from 0.5 to 2.9 in seven steps. The centre is raised by half of h above the
        // ground.
        const float h = 0.5f + static_cast<float>(i % 7) * 0.4f;
        // As 20 is a multiple of both 4 and 5, mesh and colour depend only on the column, while
        // the height also varies from row to row.
        add(meshes[i % 4], {x, 5 + h * 0.5f, z}, {1.2f, h, 1.2f}, {0.3f + 0.1f * static_cast<float>(i % 5), 0.4f, 0.3f, 1});
    }
    for (int r = 0; r < 12; ++r) {
        // Four across and three deep, 4 m apart: x runs from -6 to 6 and z from -4 to 4.
        const Vector3 at{static_cast<float>(r % 4) * 4 - 6, 5, static_cast<float>(r / 4) * 4 - 4};
        add(PrimitiveType::Box, at + Vector3(0, 1.6f, 0), {1.4f, 0.8f, 1.8f}, {0.85f, 0.55f, 0.15f, 1});
        for (int leg = 0; leg < 4; ++leg) {
            // The low bit of leg picks the side and the high bit the end, so 0 to 3 reach all four
            // corners; leg 1 is at (0.6, -0.7).
            add(PrimitiveType::Capsule, at + Vector3(leg % 2 ? 0.6f : -0.6f, 0.6f, leg / 2 ? 0.7f : -0.7f), {0.25f, 0.6f, 0.25f},
                {0.3f, 0.3f, 0.32f, 1});
        }
    }
    TimeFrames(state, *renderer, [&] {
        window->PollEvents({});
        renderer->Render(scene, {});
        renderer->Present();
        glFinish();
    });
}

// The order of the numbers must match state.range(0), (1) and (2) in both benchmarks. Neighbouring
// rows mostly change one setting, so their difference shows its cost. Real time is used because
// the main thread's CPU time would leave out work done on the rasteriser's threads.
void RenderArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"shadowMap", "soft", "msaa"})
        ->Args({0, 0, 0})
        ->Args({512, 0, 0})
        ->Args({512, 0, 4})
        ->Args({1024, 0, 0})
        ->Args({1024, 1, 0})
        ->Args({2048, 0, 0})
        ->Args({2048, 1, 0})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(300)
        ->UseRealTime();
}
BENCHMARK(BM_MainSceneWindowFrame)->Apply(RenderArgs);
BENCHMARK(BM_PropFieldWindowFrame)->Apply(RenderArgs);

}  // namespace

BENCHMARK_MAIN();
