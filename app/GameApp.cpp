#include "app/GameApp.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/content/Paths.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Window.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/media/InputSystem.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/UiSdlInput.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>
#include <functional>
#include "game/state/StateRegistration.h"
#include "hoplark/services/HLServicesConfig.h"

namespace scrapbot {

using namespace engine;

GameApp::GameApp(Options o) : options(std::move(o)) {}

GameApp::~GameApp() { Shutdown(); }

bool GameApp::Boot(std::string& error) {
    Paths& paths = Paths::Current();
    paths.content = options.contentDir.empty() ? std::filesystem::path(SCRAPBOT_SOURCE_CONTENT)
                                               : std::filesystem::path(options.contentDir);
    if (!options.dataDir.empty()) paths.data = options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(paths.data, ec);
    Log::SetQuiet(options.quiet);
    Log::SetFile((paths.data / "scrapbot.log").string());

    RegisterAllTypes();
    // The service stand-ins show their panels only when there is a window to show them in.
    hoplark::HLServicesConfig::SetDataDir(paths.data);
    hoplark::HLServicesConfig::SetHeadless(options.headless);
    assets = std::make_unique<AssetDatabase>();
    prefabs = std::make_unique<PrefabLibrary>();
    const bool assetsOk = assets->Load(paths.content);
    const bool prefabsOk = prefabs->Load(paths.content);
    scenes = std::make_shared<ContentSceneSource>(paths.content, assets.get(), prefabs.get());
    AssetDatabase::SetMain(assets.get());
    PrefabLibrary::SetMain(prefabs.get());
    const bool scenesOk = scenes->LoadBuildList() && scenes->ValidateAll();
    const std::vector<std::string> catalogue = CheckItemCatalogue(*assets);
    if (!assetsOk || !prefabsOk || !scenesOk || !catalogue.empty()) {
        std::ostringstream out;
        out << "the content in " << paths.content.string() << " is broken:";
        for (const auto& e : assets->Errors()) out << "\n  " << e;
        for (const auto& e : prefabs->Errors()) out << "\n  " << e;
        for (const auto& e : scenes->Errors()) out << "\n  " << e;
        for (const auto& e : catalogue) out << "\n  " << e;
        error = out.str();
        return false;
    }

    auto store = std::make_unique<PreferenceStore>();
    if (!store->Open(paths.data / "save.sqlite")) {
        error = store->OpenError();
        bootExit = kExitFatal;  // a save we cannot write is never played over
        return false;
    }
    PreferenceStore::SetInstance(std::move(store));

    rt = std::make_unique<Runtime>();
    if (options.seed) rt->random().Seed(*options.seed);
    AddCoreSystems(*rt);
    rt->scenes().SetSource(scenes);
    if (scenes->SceneCount() == 0 || !rt->scenes().LoadScene(0)) {
        error = "the build list has no scene 0";
        return false;
    }
    booted = true;
    return true;
}

void GameApp::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) rt->Step(options.dt);
}

std::string GameApp::Summary() const {
    std::ostringstream out;
    out << "frames: " << rt->time().frameCount << "\n";
    out << "game time: " << rt->time().time << " s\n";
    out << "scene: " << rt->scenes().activeSceneIndex() << " (" << rt->scenes().activeSceneName() << ")\n";
    out << "objects: " << rt->Objects().size() << "\n";
    return out.str();
}

int GameApp::RunHeadless(std::optional<int> frames, std::optional<float> seconds) {
    // Without a limit a headless run plays one minute of game time.
    if (!frames && !seconds) seconds = 60.0f;
    if (!frames) {
        // Whole frames of the fixed step; 60 s at 0.02 s is 3000 frames, not one more for float dust.
        const double exact = static_cast<double>(*seconds) / static_cast<double>(options.dt);
        const double nearest = std::round(exact);
        frames = static_cast<int>(std::abs(exact - nearest) < 1e-3 ? nearest : std::ceil(exact));
    }
    for (int done = 0; done < *frames && !rt->QuitRequested(); ++done) rt->Step(options.dt);
    Shutdown();
    std::fputs(Summary().c_str(), stdout);
    return kExitOk;
}

namespace {

// Every text of the string tables, so the font atlas holds just the glyphs the game can show.
std::string LocalizedGlyphs(const std::filesystem::path& content) {
    std::string all;
    std::function<void(const Json&)> collect = [&](const Json& j) {
        if (j.is_string()) all += j.get<std::string>();
        else if (j.is_structured())
            for (const auto& e : j) collect(e);
    };
    for (const auto& f : JsonFilesUnder(content / "localization")) {
        Json doc;
        std::string err;
        if (ReadJsonFile(f, doc, err)) collect(doc);
    }
    return all;
}

RendererOptions MakeRendererOptions(const std::filesystem::path& content) {
    RendererOptions ro;
    std::error_code ec;
    const auto sprites = content / "ui" / "sprites.json";
    if (std::filesystem::exists(sprites, ec)) ro.sprites = LoadSpriteDefs(sprites.string());
    ro.fonts.glyphText = LocalizedGlyphs(content);
    if (const auto fonts = content / "ui" / "fonts.json"; std::filesystem::exists(fonts, ec))
        ro.fonts.faces = LoadFontFaces(fonts.string());
    return ro;
}

}  // namespace

int GameApp::RunWindow() {
    WindowOptions wo;
    wo.width = options.windowWidth;
    wo.height = options.windowHeight;
    wo.fullscreen = options.fullscreen;
    std::string error;
    std::unique_ptr<Window> window = Window::Create(wo, error);
    std::unique_ptr<Renderer> renderer;
    if (window) renderer = Renderer::Create(*window, MakeRendererOptions(Paths::Current().content), error);
    if (!window || !renderer) {
        renderer.reset();
        window.reset();
        if (options.headlessFallback) {
            Log::Warning("No window could be opened (" + error + "); running headless instead.");
            options.headless = true;
            hoplark::HLServicesConfig::SetHeadless(true);
            return RunHeadless(options.frames, options.seconds ? options.seconds : options.secondsIfHeadless);
        }
        std::fprintf(stderr, "scrapbot: cannot open a window: %s\n", error.c_str());
        return kExitNoWindow;
    }
    AddMediaSystems(*rt, false);  // the sound card, now that there is a window
    UiSystem& ui = UiSystem::Ensure(*rt);
    ui.SetDrawing(true);  // headless runs lay the interface out but never draw it
    InputSystem& input = InputSystem::Of(*rt);

    WindowCallbacks callbacks;
    callbacks.onPause = [&](bool p) { rt->SetApplicationPaused(p); };
    callbacks.onFocus = [&](bool f) { rt->SetApplicationFocus(f); };
    callbacks.onQuit = [&] { rt->RequestQuit(); };
    callbacks.onEvent = [&](const SDL_Event& e) {
        input.server().HandleEvent(e);
        FeedSdlEvent(ui, e);
    };
    auto last = std::chrono::steady_clock::now();
    int frame = 0;
    while (!rt->QuitRequested()) {
        if (!window->PollEvents(callbacks)) rt->RequestQuit();
        window->SetTargetFrameRate(rt->targetFrameRate > 0 ? rt->targetFrameRate : 60);
        ui.SetScreenSize(Vector2(static_cast<float>(window->Width()), static_cast<float>(window->Height())));
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        rt->Step(dt);
        ++frame;
        if (RenderSystem* rs = RenderSystem::Current())
            renderer->Render(*rs, ui.DrawLists());
        else
            renderer->Render(SceneInput{}, ui.DrawLists());
        if (!options.screenshot.empty() && options.frames && frame >= *options.frames) {
            const bool ok = renderer->Screenshot(options.screenshot);
            Shutdown();
            return ok ? kExitOk : kExitFatal;
        }
        if (options.frames && frame >= *options.frames) break;
        if (options.seconds && rt->time().unscaledTime >= *options.seconds) break;
        renderer->Present();
    }
    Shutdown();
    return kExitOk;
}

void GameApp::Shutdown() {
    if (shutDown || !rt) return;
    shutDown = true;
    rt->DeliverQuit();
    PreferenceStore::Instance().Save();
}

int GameApp::Run() {
    std::string error;
    if (!Boot(error)) {
        std::fprintf(stderr, "scrapbot: %s\n", error.c_str());
        return bootExit;
    }
    try {
        if (options.headless) return RunHeadless(options.frames, options.seconds);
        return RunWindow();
    } catch (const std::exception& e) {
        Log::Error(std::string("Fatal: ") + e.what());
        return kExitFatal;
    }
}

}  // namespace scrapbot
