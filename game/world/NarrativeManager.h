#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/play/CameraController.h"
#include "library/core/MonoSingleton.h"

// The game's one pause, the story told in the dialogue box, the area and portal cut-scenes, the
// dialogue box other code opens, the timed camera focus and the first-death gift.
class NarrativeManager : public TolvaneLibrary::Core::MonoSingleton<NarrativeManager> {
public:
    using Action = std::function<void()>;

    engine::EventList<> PauseGame;
    engine::EventList<> UnPauseGame;
    int step = 0;
    bool gameIsPaused = false;
    engine::Handle<engine::GameObject> NarrativeBox;  // its parent object is its canvas
    engine::Handle<engine::GameObject> NarrativeGiftBox;
    engine::Handle<engine::Button> NextButton;
    engine::Handle<CameraController> cam;
    engine::Handle<engine::Transform> Player;
    engine::Handle<engine::Transform> SafeZone0, SafeZoneLock2, Area0View, Area1View, Gate1, WeaponShop, Area1Unlock,
        Portal, Mission;
    engine::Handle<engine::Text> textBox;
    std::string playerName;
    engine::Handle<engine::GameObject> TutoHand;
    engine::Handle<engine::AudioSource> audioS;
    engine::Handle<engine::AudioClip> menuClip;
    std::vector<engine::Handle<engine::Transform>> Gates;
    std::vector<engine::Handle<engine::Transform>> BossPortals;
    std::vector<engine::Handle<engine::GameObject>> ToHide;
    engine::Handle<engine::Transform> BossPos;
    engine::Handle<engine::GameObject> camera;
    int areaStep = 0;
    int portalStep = 0;
    int areaIndexUnlock = 0;

    template <class V>
    void Reflect(V& v) {
        v("PauseGame", PauseGame);
        v("UnPauseGame", UnPauseGame);
        v("step", step);
        v("gameIsPaused", gameIsPaused);
        v("NarrativeBox", NarrativeBox);
        v("NarrativeGiftBox", NarrativeGiftBox);
        v("NextButton", NextButton);
        v("cam", cam);
        v("Player", Player);
        v("SafeZone0", SafeZone0);
        v("SafeZoneLock2", SafeZoneLock2);
        v("Area0View", Area0View);
        v("Area1View", Area1View);
        v("Gate1", Gate1);
        v("WeaponShop", WeaponShop);
        v("Area1Unlock", Area1Unlock);
        v("Portal", Portal);
        v("Mission", Mission);
        v("textBox", textBox);
        v("playerName", playerName);
        v("TutoHand", TutoHand);
        v("audioS", audioS);
        v("menuClip", menuClip);
        v("Gates", Gates);
        v("BossPortals", BossPortals);
        v("ToHide", ToHide);
        v("BossPos", BossPos);
        v("camera", camera);
        v("areaStep", areaStep);
        v("portalStep", portalStep);
        v("areaIndexUnlock", areaIndexUnlock);
    }

    static constexpr const char* stepKey = "NarrativeStep";
    static constexpr int lastTrackedStep = 20;  // later steps send no analytics and run no action
    static constexpr int giftGems = 100;

    void Start() override;

    // The pause: the last call wins, nothing counts or nests.
    void PauseTheGame(bool hide);
    void UnPauseTheGame(bool showHideElements);
    void PauseTheRobot();
    void UnPauseTheRobot();
    void HideElements(bool hide);

    void CheckStep();
    void SkipStep(float time, bool nextStep);
    void UnlockArea(int index);
    void UnlockPortal(int index);

    // Shows `dialog` as given (callers pass localized text); Next runs `action`.
    void OpenDialogBox(engine::Transform* target, const std::string& dialog, Action action);
    void CloseDialogBox();
    // Holds the camera on `target` for `time` seconds; play and the HUD come back before `action`
    // runs, so an action that opens a menu keeps its pause.
    void FocusOnObject(engine::Transform* target, float time, bool pauseTheGame, Action action);
    void ShowGift();
    void CloseGift();
    void PlaySound();

    // The dialogue box with the localized text of `key` on `target`. Without a director (a scene with
    // no story) Next runs at once, so the sequence waiting on it still finishes.
    static void Dialogue(engine::Transform* target, const std::string& key, Action next);
    // Closes the box a Dialogue opened, when there is a director.
    static void EndDialogue();

protected:
    void Init() override;

private:
    enum class Ending { None, Text, PlayerText, Release };

    Ending RunStep(bool box);
    struct CutScene {
        int index;
        bool portal;
        bool operator==(const CutScene&) const = default;
    };
    void StartCutScene(CutScene scene);
    void EndCutScene();
    void AreaStep();
    void PortalStep();
    void CutSceneStage(int& stage, bool portal);
    void SetNext(Action action);
    void SetCamera(engine::Transform* target);
    void SetStickiness(float value);
    void ShowBox(bool show);
    void ShowBoxCanvas(bool show);
    void HideBoxAndCanvas();
    void ShowText(const std::string& text);
    void SetToHide(bool active);
    static void CheckUnlockableUI(bool hide);
    static void HubObjects(bool shown);  // the hub's HUD list
    void SetCameraObject(bool shown);
    void SaveStep();
    engine::Transform* CutSceneTarget(const std::vector<engine::Handle<engine::Transform>>& list, int index,
                                      const char* what) const;

    // The cut-scenes share the box, the camera and the area index: one runs at a time, the others wait.
    std::optional<CutScene> runningCutScene;
    std::deque<CutScene> waitingCutScenes;
};
