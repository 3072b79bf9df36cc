/*
 * Shared ground for the hub tests: a new engine, a preference store from PrefsTest and plain state
 * assets for each test, plus helpers to build objects, pass time and read balances. SetUp
 * redirects design events into a list and clears recorded haptics, and TearDown undoes this in a
 * fixed order. Derived fixtures that override SetUp have to call this one first, since it creates
 * the engine.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/state/GameData.h"
#include "game/state/PlayerData.h"
#include "game/state/RessourcesData.h"
#include "game/state/services/DesignEvents.h"
#include "game/state/services/HapticManager.h"
#include "StateTestSupport.h"

namespace hub_test {

struct SentEvent {
    std::string id;
    float value;
};

// A fresh engine and preference store, the state assets the hub hands out, and a recorder of design events.
class HubTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        engine::Log::SetQuiet(true);
        // The sink captures this fixture, so it must not stay installed after the test; TearDown
        // replaces it with an empty one.
        DesignEvents::SetSink([this](const std::string& id, const hoplark::HLFields*, float value) {
            events.push_back({id, value});
        });
        HapticManager::ClearRecorded();
        HapticManager::SetOutput({});
        for (int i = 0; i < ResourceTypeCount; ++i) {
            const auto t = static_cast<ResourceType>(i);
            // Each slot has to know its own type before balances are read or written through it.
            resources.Slot(t)->type = t;
        }
        rt = std::make_unique<engine::Runtime>();
    }

    void TearDown() override {
        // The engine goes first, so events sent while objects are destroyed still reach a living
        // list.
        rt.reset();
        DesignEvents::SetSink({});
        HapticManager::UseGamepadRumble();
        PrefsTest::TearDown();
    }

    // An object whose callbacks wait for EndBuild, so fields can be set first.
    template <class T>
    T* Build(const std::string& name, engine::GameObject** out = nullptr) {
        engine::GameObject* go = rt->CreateGameObjectForBuild(name);
        T* c = go->AddComponent<T>();
        if (out) *out = go;
        return c;
    }

    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) rt->Step(dt);
    }

    // Steps until game time has passed `seconds` more.
    void RunFor(float seconds, float dt = 0.02f) {
        // Summed float steps can end slightly below the target, so the loop below stops 0.0001 s
        // early and does not run an extra frame.
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end - 1e-4f) rt->Step(dt);
    }

    int EventCount(const std::string& id) const {
        int n = 0;
        for (const auto& e : events) n += e.id == id ? 1 : 0;
        return n;
    }

    float Balance(ResourceType t) const { return resources.AvailableAmount(t); }
    void SetBalance(ResourceType t, float v) { resources.Slot(t)->SetCurrentAmount(v); }

    GameData gameData;
    PlayerData playerData;
    RessourcesData resources;
    std::unique_ptr<engine::Runtime> rt;
    std::vector<SentEvent> events;
};

}  // namespace hub_test
