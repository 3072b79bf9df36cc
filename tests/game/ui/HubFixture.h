/*
 * Prepares a small world around the interface hub and offers helpers to step time, create menus
 * and count sounds, vibrations and saves. SetUp leaves the hub object unfinished on purpose: a
 * test fills the hub's fields first and then calls StartHub, which completes the build and runs
 * one frame. The preference store and the haptics are global, so they are replaced or cleared
 * around each test. The raw pointers kept here belong to the runtime and are valid until TearDown
 * resets it.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/media/AudioSystem.h"
#include "game/state/DataManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/UIManager.h"
#include "game/world/NarrativeManager.h"

namespace hub_test {

// A fresh engine and preference store, an audio manager whose menu sound is recorded, and the hub.
class HubTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        // Installed before the runtime exists, so components find an empty store from their first
        // read.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        HapticManager::ClearRecorded();
        // With an empty output the vibrations are only recorded. TearDown puts the gamepad output
        // back.
        HapticManager::SetOutput({});
        rt = std::make_unique<engine::Runtime>();
        audioSystem = &engine::AudioSystem::Of(*rt);
        // MenuSounds counts plays by this id, so the two strings have to match.
        menuSound.SetContentId("sfx_menu");
        engine::GameObject* a = rt->CreateGameObjectForBuild("Audio");
        audio = a->AddComponent<AudioManager>();
        audio->audioS = a->AddComponent<engine::AudioSource>();
        audio->menuSound = &menuSound;
        a->EndBuild();
        // The director's HUD list shows what the pause's flags do.
        narrativeHud = rt->CreateGameObject("NarrativeHud");
        engine::GameObject* d = rt->CreateGameObjectForBuild("Director");
        narrative = d->AddComponent<NarrativeManager>();
        narrative->ToHide = {narrativeHud};
        d->EndBuild();
        engine::GameObject* save = rt->CreateGameObjectForBuild("Save");
        save->AddComponent<DataManager>();
        save->EndBuild();
        hubObject = rt->CreateGameObjectForBuild("UIHub");
        hub = hubObject->AddComponent<UIManager>();
        saves = 0;
        // The subscription is tied to the hub object. The callback captures this fixture, which
        // outlives the hub because TearDown destroys the runtime.
        DataManager::Saving().Subscribe(*hubObject, [this] { ++saves; });
    }

    void TearDown() override {
        // The runtime goes first, while the store and the fixture's members are still there for
        // anything its objects do on destruction. Member order alone would not do, since menuSound
        // is declared after rt and would be destroyed before it.
        rt.reset();
        HapticManager::UseGamepadRumble();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }

    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }

    // A hidden menu on a hidden canvas of its own, as the content places them.
    engine::GameObject* Menu(const std::string& name, bool canvasActive = false, bool menuActive = false) {
        engine::GameObject* canvas = rt->CreateGameObject(name + "Canvas");
        engine::GameObject* menu = rt->CreateGameObject(name, canvas->transform());
        menu->SetActive(menuActive);
        canvas->SetActive(canvasActive);
        return menu;
    }

    engine::GameObject* Object(const std::string& name, bool active = true) {
        engine::GameObject* go = rt->CreateGameObject(name);
        go->SetActive(active);
        return go;
    }

    // Finishes the hub's build: its start runs at the next step.
    void StartHub() {
        hubObject->EndBuild();
        Step();
    }

    // At the default 0.02 s a second takes 50 frames.
    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) rt->Step(dt);
    }

    int MenuSounds() const {
        engine::RecordingAudioBackend* r = audioSystem->recorder();
        // -1 tells a missing recorder apart from a recorder that heard nothing.
        return r ? r->CountOf("sfx_menu") : -1;
    }

    int Haptics(HapticTypes type) const {
        int n = 0;
        for (const auto& p : HapticManager::Recorded()) n += p.type == type ? 1 : 0;
        return n;
    }

    // Requires every parent to be active as well, and counts a null object as not visible.
    static bool Visible(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

    bool Paused() const { return narrative->gameIsPaused; }
    bool HudShown() const { return narrativeHud->activeSelf(); }

    std::unique_ptr<engine::Runtime> rt;
    engine::AudioSystem* audioSystem = nullptr;
    engine::AudioClip menuSound;
    AudioManager* audio = nullptr;
    engine::GameObject* hubObject = nullptr;
    UIManager* hub = nullptr;
    NarrativeManager* narrative = nullptr;
    engine::GameObject* narrativeHud = nullptr;
    int saves = 0;
};

}  // namespace hub_test
