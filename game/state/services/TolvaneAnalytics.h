#pragma once
#include <memory>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "hoplark/HLObject.h"
#include "library/core/MonoSingleton.h"

// The boot scene's loader and the studio's small analytics front. The main scene loads in the
// background and appears once it is nearly ready and the SDK has finished starting (or waiting took
// too long); the object then lives on so the static front stays valid.
class TolvaneAnalytics : public TolvaneLibrary::Core::MonoSingleton<TolvaneAnalytics> {
public:
    static constexpr int mainSceneIndex = 1;

    engine::Handle<engine::Slider> loadingSlider;
    engine::Handle<engine::Text> loadingText;
    float MaxWaitingTime = 10;
    float m_WaitingTime = 0;
    bool m_HLInitialized = false;
    std::shared_ptr<engine::AsyncOperation> _asyncOperation;

    static inline int level_progress = 0;

    template <class V>
    void Reflect(V& v) {
        v("loadingSlider", loadingSlider);
        v("loadingText", loadingText);
        v("MaxWaitingTime", MaxWaitingTime);
    }

    static void CustomEvent(const std::string& eventName, float value);
    static void CustomEvent(const std::string& eventName, const hoplark::HLFields& customFields);
    static void OnLevelStart();
    static void OnLevelComplete(bool win);

    void OnHLInitialized(bool initialized);

    // The loader's rules, as pure functions of what it sees.
    static float ShownProgress(float rawProgress);
    static std::string LoadingLabel(float shownProgress);
    static bool MayRelease(float shownProgress, bool sdkReady, float waited, float maxWaiting);

    void Start() override;
    void OnDestroy() override;

protected:
    void Init() override;

private:
    engine::Routine LoadMainScene();
    engine::SubscriptionId sdkSub = 0;
    bool subscribed = false;
};

// A demonstration panel of the level events; its buttons are wired in a scene.
class AnalyticsDemo : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Button> StartButton;
    engine::Handle<engine::Button> WinButton;
    engine::Handle<engine::Button> FailButton;
    engine::Handle<engine::Text> LevelText;
    int level = 1;

    template <class V>
    void Reflect(V& v) {
        v("StartButton", StartButton);
        v("WinButton", WinButton);
        v("FailButton", FailButton);
        v("LevelText", LevelText);
    }

    void Awake() override;
    void Start() override;
    void RefreshLevel();
    void StartGame();
    void FinishGame(bool win);
};

// Placeholder of the crash reporter: it only survives scene loads; no crash reporting starts.
class CrashlyticsInit : public engine::MonoBehaviour {
public:
    void Awake() override;
    void InitializeCrashlytics(bool /*enabled*/) {}
};

// Puts the publisher SDK's object tree into the boot scene when none is running yet.
class SdkBootstrap : public engine::MonoBehaviour {
public:
    // Prefab ids of the SDK root's panel templates.
    std::string DebugConsoleBuilder;
    std::string NoInternetPopup;
    std::string UpdateVersionPopup;

    template <class V>
    void Reflect(V& v) {
        v("DebugConsoleBuilder", DebugConsoleBuilder);
        v("NoInternetPopup", NoInternetPopup);
        v("UpdateVersionPopup", UpdateVersionPopup);
    }

    void Awake() override;
};
