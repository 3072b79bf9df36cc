/*
 * Takes the program from its options to an exit code. Run calls Play, which boots and then enters
 * the headless or the window loop; Run then writes the report and flushes the log, also after a
 * failed boot or an exception. Boot goes from script and folders to content, save, runtime and
 * scene 0, and sets bootExit ahead of the steps that can fail. Both loops end in Shutdown, which
 * delivers the quit and saves once. The runtime stays alive after that, so the summary and the
 * report can still read it.
 */
#include "app/GameApp.h"

#include "app/ContentCheck.h"
#include "app/Environment.h"
#include "app/InputScript.h"
#include "app/RunReport.h"
#include "game/state/GameData.h"
#include "game/state/RessourcesData.h"

#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/content/Paths.h"
#include "engine/content/Settings.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/DisplaySettings.h"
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
#include "game/play/WeaponManager.h"
#include "game/state/StateRegistration.h"
#include "hoplark/services/HLServicesConfig.h"

namespace scrapbot {

using namespace engine;

GameApp::GameApp(Options o) : options(std::move(o)) {}

// Covers a caller that used Boot and StepFrames without Run. After Run has already shut down, the
// call does nothing.
GameApp::~GameApp() { Shutdown(); }

namespace {

// The installed game keeps its content under <prefix>/share/scrapbot/content beside <prefix>/bin.
std::filesystem::path ResolveContent(const Options& options, std::string& error) {
    // A folder named in the options is taken or refused; there is no falling back to the usual
    // places, which could quietly run other content.
    if (!options.contentDir.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(options.contentDir, ec)) return options.contentDir;
        error = "the content folder " + options.contentDir + " is missing";
        return {};
    }
    // The places to look are kept in a list so that the error can name them when none fits.
    const auto candidates =
        Paths::ContentCandidates(Paths::ExecutableDir(), SCRAPBOT_CONTENT_FROM_BINARY, SCRAPBOT_SOURCE_CONTENT);
    auto found = Paths::FindContent(candidates);
    if (found.empty()) {
        error = "the content folder is missing; looked in:";
        for (const auto& c : candidates) error += "\n  " + c.string();
    }
    return found;
}

// Normal leaves the switch and shares the final return, so a value outside the enum gives warnings
// too.
engine::LogLevel TerminalLevel(Verbosity v) {
    switch (v) {
        case Verbosity::Quiet: return engine::LogLevel::None;
        case Verbosity::Verbose: return engine::LogLevel::Info;
        case Verbosity::Normal: break;
    }
    return engine::LogLevel::Warning;
}

}  // namespace

// On failure `error` holds the message and bootExit the code Play returns. bootExit is therefore
// set before a step that can fail, and a new step must leave it right for the steps after it.
bool GameApp::Boot(std::string& error) {
    Log::SetTerminalLevel(TerminalLevel(options.verbosity));
    // Parsed now so that a bad script fails fast, but played only once the runtime exists further
    // down.
    std::vector<ScriptEvent> script;
    if (!options.inputScript.empty()) {
        bootExit = kExitUsage;  // part of the command line: checked before anything starts
        auto loaded = LoadInputScript(options.inputScript, error);
        if (!loaded) return false;
        script = std::move(*loaded);
    }
    Paths& paths = Paths::Current();
    bootExit = kExitContent;
    paths.content = ResolveContent(options, error);
    if (paths.content.empty()) return false;
    // Without the option the path already in Paths stays in use.
    if (!options.dataDir.empty()) paths.data = options.dataDir;
    // Playing with the save in memory only would lose everything: refuse instead.
    bootExit = kExitFatal;
    if (error = CheckDataFolder(paths.data); !error.empty()) return false;
    // Opened only after the folder has been shown to take files.
    Log::SetFile((paths.data / "scrapbot.log").string(), std::string("scrapbot ") + SCRAPBOT_VERSION);

    // Must come before the loads below, which build components and assets from these
    // registrations.
    RegisterAllTypes();
    // The service stand-ins show their panels only when there is a window to show them in.
    hoplark::HLServicesConfig::SetDataDir(paths.data);
    hoplark::HLServicesConfig::SetHeadless(options.headless);
    assets = std::make_unique<AssetDatabase>();
    prefabs = std::make_unique<PrefabLibrary>();
    // The results are kept instead of returned at once, so that one failed start lists the errors
    // of assets, prefabs, scenes, catalogue and files together.
    const bool assetsOk = assets->Load(paths.content);
    const bool prefabsOk = prefabs->Load(paths.content);
    scenes = std::make_shared<ContentSceneSource>(paths.content, assets.get(), prefabs.get());
    // The mains are set from plain pointers. This object keeps the ownership, so it must outlive
    // their use.
    AssetDatabase::SetMain(assets.get());
    PrefabLibrary::SetMain(prefabs.get());
    // The scenes are validated only if the build list loaded.
    const bool scenesOk = scenes->LoadBuildList() && scenes->ValidateAll();
    // Joins the item catalogue's errors and the weapon templates' errors into one list.
    const std::vector<std::string> catalogue = [&] {
        std::vector<std::string> errors = CheckItemCatalogue(*assets);
        for (std::string& e : WeaponManager::CheckTemplates(*assets, *prefabs)) errors.push_back(std::move(e));
        return errors;
    }();
    const std::vector<std::string> files = CheckContentFiles(paths.content);
    bootExit = kExitContent;
    if (!assetsOk || !prefabsOk || !scenesOk || !catalogue.empty() || !files.empty()) {
        std::ostringstream out;
        out << "the content in " << paths.content.string() << " is broken:";
        for (const auto* list : {&assets->Errors(), &prefabs->Errors(), &scenes->Errors(), &catalogue, &files})
            for (const auto& e : *list) out << "\n  " << e;
        error = out.str();
        return false;
    }

    auto store = std::make_unique<PreferenceStore>();
    // The store becomes the shared instance only after it has opened, so a failed open never
    // leaves a half-ready store in place.
    if (!store->Open(paths.data / "save.sqlite")) {
        error = store->OpenError();
        bootExit = kExitFatal;  // a save we cannot write is never played over
        return false;
    }
    PreferenceStore::SetInstance(std::move(store));

    // Created after the store is in place. Shutdown relies on this: if there is a runtime, there
    // is also a store to save to. As the last declared of the owning members it is destroyed
    // first, before the scenes, prefabs and assets.
    rt = std::make_unique<Runtime>();
    // Seeded before any system or scene is added, so that their random draws also follow the seed.
    if (options.seed) rt->random().Seed(*options.seed);
    // First of the systems: its events reach the joystick and the interface before they read input.
    if (!script.empty()) rt->AddSystem(std::make_unique<ScriptedInput>(*rt, std::move(script)));
    AddCoreSystems(*rt);
    rt->scenes().SetSource(scenes);
    // bootExit is still kExitContent here, which is the right code for a missing first scene. The
    // runtime exists by now, so the destructor still delivers the quit and saves.
    if (scenes->SceneCount() == 0 || !rt->scenes().LoadScene(0)) {
        error = "the build list has no scene 0";
        return false;
    }
    booted = true;
    return true;
}

// Needs a successful Boot. It runs exactly the number of frames asked for and does not look at a
// quit request.
void GameApp::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) rt->Step(static_cast<float>(options.dt));
}

// Needs the runtime but not a running game, so it also works after Shutdown.
std::string GameApp::Summary() const {
    std::ostringstream out;
    out << "frames: " << rt->time().frameCount << "\n";
    out << "game time: " << rt->time().time << " s\n";
    out << "scene: " << rt->scenes().activeSceneIndex() << " (" << rt->scenes().activeSceneName() << ")\n";
    out << "level: " << GameData().CurrentLevel() << "\n";
    out << "balances:";
    // Walks the enum by number, so its values must run from 0 without gaps.
    for (int i = 0; i < ResourceTypeCount; ++i) {
        RessourcesType kind;
        kind.type = static_cast<ResourceType>(i);
        if (kind.type == ResourceType::xp) continue;  // experience is not a balance
        out << (i == 0 ? " " : ", ") << ToString(kind.type) << " " << kind.currentAmount();
    }
    out << "\n";
    return out.str();
}

namespace {

// A signal handler may write little else than a variable of this type. The handler just stores the
// number, and the headless loop reads it between frames.
volatile std::sig_atomic_t stopSignal = 0;
void OnStopSignal(int sig) { stopSignal = sig; }

// A stopped headless run (Ctrl-C, a soak run's time-out) ends its frame, saves and reports like any
// other end; a window gets the same from SDL's quit.
class StopSignals {
public:
    // Installs the handler for SIGINT and SIGTERM and keeps what was set before, so that the
    // destructor can put it back when the headless run returns.
    StopSignals() {
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &previousInt);
        sigaction(SIGTERM, &sa, &previousTerm);
    }
    ~StopSignals() {
        sigaction(SIGINT, &previousInt, nullptr);
        sigaction(SIGTERM, &previousTerm, nullptr);
    }
    // A copy would restore the old handlers a second time, at the wrong moment.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction previousInt {}, previousTerm {};
};

}  // namespace

// Plays a fixed number of equal steps as fast as they run, without waiting on the clock. A frame
// limit wins over a limit in seconds, which is turned into frames.
int GameApp::RunHeadless(std::optional<int> frames, std::optional<double> seconds) {
    // Without a limit a headless run plays one minute of game time.
    if (!frames && !seconds) seconds = 60.0;
    if (!frames) frames = FramesForSeconds(*seconds, options.dt);  // checked when the options were read
    const float dt = static_cast<float>(options.dt);
    const StopSignals signals;
    // The flag belongs to the whole process and could still hold a signal from an earlier run.
    stopSignal = 0;
    // The conditions are read only between frames, so a stop never cuts a step in half.
    for (int done = 0; done < *frames && !rt->QuitRequested() && !stopSignal; ++done) rt->Step(dt);
    // Comes before the summary, so that it shows the state after the quit was delivered, and
    // before the message that the game is saved. The handlers are still installed here, so a
    // second Ctrl-C does not interrupt the save.
    Shutdown();
    std::fputs(Summary().c_str(), stdout);
    if (stopSignal) {
        Log::Warning(std::string("Stopped by ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + "; the game is saved.");
        // The shell's convention for a run ended by a signal: 130 for SIGINT (2) and 143 for
        // SIGTERM (15).
        return 128 + stopSignal;
    }
    return kExitOk;
}

namespace {

// Every text of the string tables, so the font atlas holds just the glyphs the game can show.
std::string LocalizedGlyphs(const std::filesystem::path& content) {
    std::string all;
    // Goes down through objects and lists and gathers the values but not the keys. It is a
    // std::function because the lambda has to call itself.
    std::function<void(const Json&)> collect = [&](const Json& j) {
        if (j.is_string()) all += j.get<std::string>();
        else if (j.is_structured())
            for (const auto& e : j) collect(e);
    };
    for (const auto& f : JsonFilesUnder(content / "localization")) {
        Json doc;
        std::string err;
        // A file that cannot be read is passed over; Boot has already refused to start with one.
        if (ReadJsonFile(f, doc, err)) collect(doc);
    }
    return all;
}

// Gathers what the renderer needs from settings and content. The sprite and font files are both
// optional here: if one is missing, the default of RendererOptions stays.
RendererOptions MakeRendererOptions(const std::filesystem::path& content) {
    RendererOptions ro;
    DisplaySettings display;
    LoadSettings("display", display);
    ro.antiAliasing = AntiAliasingSamples(display);
    std::error_code ec;
    const auto sprites = content / "ui" / "sprites.json";
    if (std::filesystem::exists(sprites, ec)) ro.sprites = LoadSpriteDefs(sprites.string());
    ro.fonts.glyphText = LocalizedGlyphs(content);
    if (const auto fonts = content / "ui" / "fonts.json"; std::filesystem::exists(fonts, ec))
        ro.fonts.faces = LoadFontFaces(fonts.string());
    return ro;
}

}  // namespace

// Opens the window and draws until a quit, a limit or a screenshot ends the run. If no window or
// renderer can be made, it either hands over to RunHeadless or shuts down with kExitNoWindow.
int GameApp::RunWindow() {
    WindowOptions wo;
    wo.fullscreen = options.fullscreen;
    std::string error;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    // Asked first, because SDL can also open a window on a driver that shows nothing.
    const DisplayProbe display = ProbeDisplay();
    if (display.available) {
        // A height of 0 means SDL gave no bounds, hence the fixed 540x960.
        const WindowSize fit = display.usableHeight > 0 ? PortraitWindowSize(display.usableWidth, display.usableHeight)
                                                        : WindowSize{540, 960};
        // Width and height are replaced separately, so giving just one keeps the fitted value for
        // the other.
        wo.width = options.windowWidth > 0 ? options.windowWidth : fit.width;
        wo.height = options.windowHeight > 0 ? options.windowHeight : fit.height;
        window = Window::Create(wo, error);
        if (window) renderer = Renderer::Create(*window, MakeRendererOptions(Paths::Current().content), error);
    } else {
        error = display.reason;
    }
    if (!window || !renderer) {
        // The renderer was made from the window, so it has to go first.
        renderer.reset();
        window.reset();
        if (options.headlessFallback) {
            Log::Warning("No window could be opened (" + error + "); running headless instead.");
            options.headless = true;
            hoplark::HLServicesConfig::SetHeadless(true);
            // secondsIfHeadless counts only on this path and only when no plain limit in seconds
            // was given. With no limit at all, RunHeadless falls back to its one minute.
            return RunHeadless(options.frames, options.seconds ? options.seconds : options.secondsIfHeadless);
        }
        std::fprintf(stderr, "scrapbot: cannot open a window: %s\nUse --headless, or --headless-fallback to run headless when there is no display.\n", error.c_str());
        // Boot has already started scene 0, so the quit and the save are due even though no frame
        // was drawn.
        Shutdown();
        return kExitNoWindow;
    }
    AddMediaSystems(*rt, false);  // the sound card, now that there is a window
    rt->screenRefreshRate = window->RefreshRate();
    UiSystem& ui = UiSystem::Ensure(*rt);
    ui.SetDrawing(true);  // headless runs lay the interface out but never draw it
    InputSystem& input = InputSystem::Of(*rt);

    // The callbacks refer to locals of this function and must not be kept beyond it.
    WindowCallbacks callbacks;
    callbacks.onPause = [&](bool p) { rt->SetApplicationPaused(p); };
    callbacks.onFocus = [&](bool f) { rt->SetApplicationFocus(f); };
    callbacks.onQuit = [&] { rt->RequestQuit(); };
    callbacks.onEvent = [&](const SDL_Event& e) {
        // A press on a button or panel is the interface's; only presses on the world steer the robot.
        if (!PressLandsOnInterface(ui, e)) input.server().HandleEvent(e);
        FeedSdlEvent(ui, e);
    };
    // Taken right before the loop, so that loading time does not end up in the first step.
    auto last = std::chrono::steady_clock::now();
    int frame = 0;
    while (!rt->QuitRequested()) {
        // A closed window only requests the quit. The current frame is still stepped and drawn,
        // and the loop ends at its next test.
        if (!window->PollEvents(callbacks)) rt->RequestQuit();
        window->SetTargetFrameRate(rt->targetFrameRate > 0 ? rt->targetFrameRate : 60);
        // Set anew for each frame, as the player may resize the window.
        ui.SetScreenSize(Vector2(static_cast<float>(window->Width()), static_cast<float>(window->Height())));
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A step given in the options replaces the measured time, so game time no longer depends
        // on how fast the machine draws.
        rt->Step(options.dtGiven ? static_cast<float>(options.dt) : dt);
        ++frame;
        // Without a current render system the interface is still drawn, over an empty scene.
        if (RenderSystem* rs = RenderSystem::Current())
            renderer->Render(*rs, ui.DrawLists());
        else
            renderer->Render(SceneInput{}, ui.DrawLists());
        // Taken after Render and before Present, so the picture is of the frame just drawn. It
        // needs a frame limit: without one this branch is never entered.
        if (!options.screenshot.empty() && options.frames && frame >= *options.frames) {
            const bool ok = renderer->Screenshot(options.screenshot);
            Shutdown();
            return ok ? kExitOk : kExitFatal;
        }
        if (options.frames && frame >= *options.frames) break;
        // Measured in unscaledTime, whereas a headless run turns the same option into a number of
        // steps.
        if (options.seconds && rt->time().unscaledTime >= *options.seconds) break;
        renderer->Present();
    }
    Shutdown();
    return kExitOk;
}

// Runs its work once, however many paths reach it, and does nothing if Boot never got as far as
// the runtime. The quit is delivered before the save, so that what the game writes while quitting
// is saved too.
void GameApp::Shutdown() {
    if (shutDown || !rt) return;
    shutDown = true;
    rt->DeliverQuit();
    PreferenceStore::Instance().Save();
}

// Returns the exit code and lets no exception through, so that Run can go on to the report.
int GameApp::Play() {
    // Whatever ends the run, Run still writes the report.
    try {
        std::string error;
        if (!Boot(error)) {
            std::fprintf(stderr, "scrapbot: %s\n", error.c_str());
            return bootExit;
        }
        return options.headless ? RunHeadless(options.frames, options.seconds) : RunWindow();
    } catch (const std::exception& e) {
        Log::Error(std::string("Fatal: ") + e.what());
    } catch (...) {
        Log::Error("Fatal: an unknown exception");
    }
    return kExitFatal;
}

// The one place where the report is written. After an early boot failure rt is null and
// BuildReport receives that null.
int GameApp::Run() {
    int code = Play();
    if (!options.report.empty()) {
        std::string error;
        if (!WriteReport(options.report, BuildReport(rt.get(), code), error)) {
            Log::Error(error);
            std::fprintf(stderr, "scrapbot: %s\n", error.c_str());
            if (code == kExitOk) code = kExitFatal;  // a check waiting for the report must not read success
        }
    }
    // Comes last so that an error in writing the report also reaches the log.
    Log::Flush();
    return code;
}

}  // namespace scrapbot
