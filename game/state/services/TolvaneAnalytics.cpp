/*
 * Runs the boot scene: SdkBootstrap builds the SDK's object tree if no core exists, and
 * TolvaneAnalytics loads the main scene behind a progress bar and decides each frame whether to
 * let it appear. The bootstrap works in Awake and the loader looks for the SDK in Start, so the
 * core has to exist by then for the loader to hear it finish. The static level functions need no
 * instance and share the saved number "level_progress". The demo panel calls them too, but keeps
 * its own saved "level" beside it.
 */
#include "game/state/services/TolvaneAnalytics.h"

#include <algorithm>

#include "engine/content/Paths.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"
#include "game/state/services/DesignEvents.h"
#include "game/state/services/LocalizationService.h"
#include "game/state/services/ServerTime.h"
#include "hoplark/HLCore.h"
#include "hoplark/HLSdkPrefab.h"
#include "hoplark/HLSettingsIO.h"
#include "hoplark/services/HLServicePanels.h"
#include "hoplark/services/HLServicesConfig.h"

void TolvaneAnalytics::Init() { engine::DontDestroyOnLoad(gameObject()); }

void TolvaneAnalytics::CustomEvent(const std::string& eventName, float value) { DesignEvents::Send(eventName, value); }

void TolvaneAnalytics::CustomEvent(const std::string& eventName, const hoplark::HLFields& customFields) {
    DesignEvents::Send(eventName, customFields, 0);
}

// The event goes out before the key is created, so the very first start reports 0 and stores 1; a
// later start reports the stored number.
void TolvaneAnalytics::OnLevelStart() {
    level_progress = Prefs().GetInt("level_progress", 0);
    DesignEvents::Send("level_start", static_cast<float>(level_progress));
    if (!Prefs().HasKey("level_progress")) {
        level_progress = 1;
        Prefs().SetInt("level_progress", 1);
    }
}

// The event carries the level just played, because the number moves on only afterwards: with 4
// stored, a win sends 4 and stores 5, while a loss sends 4 and leaves it.
void TolvaneAnalytics::OnLevelComplete(bool win) {
    level_progress = Prefs().GetInt("level_progress", 0);
    engine::Log::Info((win ? "Win! Level : " : "Fail! Level : ") + std::to_string(level_progress));
    DesignEvents::Send("level_finished", static_cast<float>(level_progress));
    if (win) {
        ++level_progress;
        Prefs().SetInt("level_progress", level_progress);
    }
}

// The argument is ignored: an SDK that reports a failed start has still finished, and the loader
// need not wait longer for it.
void TolvaneAnalytics::OnHLInitialized(bool /*initialized*/) { m_HLInitialized = true; }

// Stretches the raw range 0 to 0.9 over the whole bar: 0.45 shows as 0.5, and 0.9 or more shows as
// full.
float TolvaneAnalytics::ShownProgress(float raw) { return std::clamp(raw / 0.9f, 0.0f, 1.0f); }

// The cast cuts off the fraction, so 0.999 reads 99% and 100% appears only with a full bar.
std::string TolvaneAnalytics::LoadingLabel(float shown) {
    return "Loading: " + std::to_string(static_cast<int>(shown * 100.0f)) + "%";
}

// The limit applies to the stretched value, so a raw progress of about 0.81 is enough. Waiting too
// long replaces only the SDK's answer; a scene that is not loaded far enough stays held back
// however long it takes.
bool TolvaneAnalytics::MayRelease(float shown, bool sdkReady, float waited, float maxWaiting) {
    return shown >= 0.9f && (sdkReady || waited > maxWaiting);
}

void TolvaneAnalytics::Start() {
    if (hoplark::HLCore::HasInstance()) {
        // Subscribing comes before the status check below, so a start that completes around this
        // point is caught by one or the other.
        sdkSub = hoplark::HoplarkSDK::Callbacks().OnInitialized.Subscribe(this, &TolvaneAnalytics::OnHLInitialized);
        subscribed = true;
        // An SDK whose stand-ins all answer at once may have finished before this start: that counts.
        if (hoplark::HLCore::Instance()->InitializationStatus() == hoplark::InitializationStatus::COMPLETED)
            OnHLInitialized(hoplark::HoplarkSDK::IsInitialized());
    } else {
        engine::Log::Warning("TolvaneAnalytics: no SDK is running; the main scene appears after the waiting time.");
    }
    _asyncOperation = runtime().scenes().LoadSceneAsync(mainSceneIndex);
    if (!_asyncOperation) {
        engine::Log::Error("TolvaneAnalytics: the main scene cannot be loaded.");
        return;
    }
    // Activation is held back before the coroutine begins; otherwise a quickly loaded scene could
    // appear before MayRelease has been asked.
    _asyncOperation->allowSceneActivation = false;
    StartCoroutine(LoadMainScene());
}

engine::Routine TolvaneAnalytics::LoadMainScene() {
    // The loop outlives the release: it keeps updating the bar until the operation reports that it
    // is done.
    while (!_asyncOperation->isDone()) {
        const float shown = ShownProgress(_asyncOperation->progress());
        if (loadingSlider) loadingSlider->SetValue(shown);
        if (loadingText) loadingText->SetText(LoadingLabel(shown));
        m_WaitingTime += engine::Time::deltaTime();
        if (MayRelease(shown, m_HLInitialized, m_WaitingTime, MaxWaitingTime)) {
            engine::Log::Info("Loading Time : " + FloatText(m_WaitingTime));
            _asyncOperation->allowSceneActivation = true;
        }
        co_await engine::WaitForNextFrame{};
    }
}

void TolvaneAnalytics::OnDestroy() {
    // The core may be gone before this object at shutdown, so it is looked up again before its
    // callbacks are touched.
    if (subscribed && hoplark::HLCore::HasInstance())
        hoplark::HoplarkSDK::Callbacks().OnInitialized.Unsubscribe(sdkSub);
    subscribed = false;
}

void AnalyticsDemo::Awake() {
    // The exposed methods hold a handle instead of a bare pointer, so a call arriving after the
    // panel is destroyed does nothing.
    const engine::Handle<AnalyticsDemo> self(this);
    ExposeMethod("StartGame", [self] {
        if (self) self->StartGame();
    });
    // Only the exact texts "true" and "1" count as a win; any other argument is a loss.
    ExposeMethod("FinishGame", [self](const std::string& arg) {
        if (self) self->FinishGame(arg == "true" || arg == "1");
    });
}

void AnalyticsDemo::Start() {
    if (!Prefs().HasKey("level")) {
        level = 1;
        Prefs().SetInt("level", 1);
    }
    level = Prefs().GetInt("level", 1);
    RefreshLevel();
}

void AnalyticsDemo::RefreshLevel() {
    if (LevelText) LevelText->SetText(Localization::GetText("LEVEL", "LocalizationTable") + " " + std::to_string(level));
}

void AnalyticsDemo::StartGame() { TolvaneAnalytics::OnLevelStart(); }

// A win raises both saved numbers, "level_progress" in the call and "level" here; a loss changes
// neither.
void AnalyticsDemo::FinishGame(bool win) {
    TolvaneAnalytics::OnLevelComplete(win);
    if (!win) return;
    ++level;
    Prefs().SetInt("level", level);
    RefreshLevel();
}

void CrashlyticsInit::Awake() { engine::DontDestroyOnLoad(gameObject()); }

void SdkBootstrap::Awake() {
    // An SDK tree that already runs is kept, so entering this scene again does not build a second
    // one.
    if (hoplark::HLCore::HasInstance()) return;
    const engine::Paths& paths = engine::Paths::Current();
    // Each folder is set only while still empty, so a value chosen earlier wins.
    if (hoplark::HLResources::ContentRoot().empty()) hoplark::HLResources::SetContentRoot(paths.content / "settings");
    if (hoplark::HLResources::OverrideRoot().empty()) hoplark::HLResources::SetOverrideRoot(paths.config);
    if (hoplark::HLServicesConfig::DataDir().empty()) hoplark::HLServicesConfig::SetDataDir(paths.data);
    // The SDK's panels speak the game's language and follow it when it changes.
    hoplark::HLPanelTexts::SetSource({[](const std::string& key) { return Localization::GetText(key); },
                                      [] { return LocalizationService::Instance().SelectedLocale().code; }});
    // Instantiation comes last so that the new objects find the folders and the text source
    // already in place.
    hoplark::HLSdkPrefab::Instantiate(runtime(), {DebugConsoleBuilder, NoInternetPopup, UpdateVersionPopup});
}
