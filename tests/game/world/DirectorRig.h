/*
 * Builds, in a runtime the caller supplies, the small scene a NarrativeManager works on, and keeps
 * pointers to its parts so that a test can drive the director and then ask what is showing. Build
 * has to run first, because the queries follow its pointers without a null check. They read the
 * objects' state at the moment of the call and store nothing.
 */
#pragma once
// The narrative director with its dialogue box (a canvas holding the box, its text and Next button),
// the gift box on a canvas of its own, two HUD objects it hides and the cut-scene camera object.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/play/CameraController.h"
#include "game/world/NarrativeManager.h"
#include "tests/game/state/RemoteValues.h"

namespace narrative_test {

struct DirectorRig {
    NarrativeManager* director = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* box = nullptr;
    engine::Text* text = nullptr;
    engine::Button* next = nullptr;
    engine::GameObject* giftCanvas = nullptr;
    engine::GameObject* gift = nullptr;
    engine::GameObject* hud[2] = {nullptr, nullptr};
    engine::GameObject* cutCamera = nullptr;
    CameraController* rig = nullptr;

    // `player` is the camera's normal target; the rig starts on it.
    void Build(engine::Runtime& rt, engine::Transform* player) {
        engine::GameObject* rigObject = rt.CreateGameObjectForBuild("CameraRig");
        rig = rigObject->AddComponent<CameraController>();
        // The target is set before EndBuild closes the object's build, just as the director below
        // gets its references.
        rig->player = player;
        rigObject->EndBuild();

        canvas = rt.CreateGameObject("NarrativeCanvas");
        box = rt.CreateGameObject("NarrativeBox", canvas->transform());
        text = rt.CreateGameObject("Text", box->transform())->AddComponent<engine::Text>();
        next = rt.CreateGameObject("Next", box->transform())->AddComponent<engine::Button>();
        box->SetActive(false);
        canvas->SetActive(false);
        giftCanvas = rt.CreateGameObject("GiftCanvas");
        gift = rt.CreateGameObject("GiftBox", giftCanvas->transform());
        gift->SetActive(false);
        giftCanvas->SetActive(false);
        hud[0] = rt.CreateGameObject("LevelPanel");
        hud[1] = rt.CreateGameObject("Joystick");
        cutCamera = rt.CreateGameObject("CutSceneCamera");
        cutCamera->SetActive(false);

        engine::GameObject* go = rt.CreateGameObjectForBuild("Narrative");
        // Built last because its fields point at the objects made above; all of them are filled in
        // before EndBuild.
        director = go->AddComponent<NarrativeManager>();
        director->NarrativeBox = box;
        director->NarrativeGiftBox = gift;
        director->NextButton = next;
        director->textBox = text;
        director->cam = rig;
        director->Player = player;
        director->ToHide = {hud[0], hud[1]};
        director->camera = cutCamera;
        go->EndBuild();
    }

    bool HudShown() const { return hud[0]->activeSelf() && hud[1]->activeSelf(); }
    // Not the opposite of HudShown: with one object on and the other off, both return false.
    bool HudHidden() const { return !hud[0]->activeSelf() && !hud[1]->activeSelf(); }
    // Box and canvas carry separate flags, both off after Build, so both must be on.
    bool BoxShown() const { return box->activeSelf() && canvas->activeSelf(); }
    std::string CameraOn() const { return rig->player ? rig->player->gameObject()->name() : "nothing"; }

    // The member pointer picks the flag, so one helper sets whichever bool of RemoteConfigValues a
    // test names, with or without a built rig.
    static void SetSwitch(bool RemoteConfigValues::*field, bool on) { state_test::RemoteValues().*field = on; }
};

}  // namespace narrative_test
