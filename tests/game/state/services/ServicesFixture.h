/*
 * Gives the service tests a common base with a fresh engine and clean process-wide state. Paths,
 * preferences, web client, localization, haptic output and event sink are shared by the whole
 * process, so SetUp replaces them before it creates the runtime, and TearDown destroys the runtime
 * before it puts them back. A test makes its components with Build, sets their fields, calls
 * EndBuild and moves time on with Step. Design events sent on the way collect in events.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Paths.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/DeviceClock.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PreferenceStore.h"
#include "game/state/services/DesignEvents.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/LocalizationManager.h"
#include "game/state/services/LocalizationService.h"
#include "game/state/services/RegisterServices.h"

namespace services_test {

// Polls web answers each frame, as the app does.
class HttpPoll : public engine::System {
public:
    void OnInput() override { engine::HttpClient::Instance().Poll(); }
};

struct SentEvent {
    std::string id;
    float value;
    // Records only whether a set of fields came with the event, not what was in it.
    bool withFields;
};

// A fresh engine, preference store, settings folder and event recorder per test.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "services-XXXXXX").string();
        // mkdtemp writes the final name over the six X characters in the string's own buffer, so
        // dir can be taken only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Copied before the three folders are overwritten, so that TearDown can restore the whole
        // set.
        savedPaths = engine::Paths::Current();
        engine::Paths::Current().content = SCRAPBOT_CONTENT;
        engine::Paths::Current().config = dir / "config";
        engine::Paths::Current().data = dir / "data";
        std::filesystem::create_directories(dir / "config");
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        engine::HttpClient::SetReachabilityOverride(std::nullopt);
        // A fresh web client, so a request left over by another test never answers into this one.
        engine::HttpClient::SetInstance(std::make_unique<engine::HttpClient>());
        LocalizationService::Instance().Reset();
        LocalizationManager::SetDeviceLanguage("en");
        LocalizationManager::SetLocationLookup({});
        HapticManager::ClearRecorded();
        HapticManager::SetOutput({});
        // The sink captures this fixture, so TearDown has to remove it; an event sent later would
        // otherwise write into a destroyed vector.
        DesignEvents::SetSink([this](const std::string& id, const hoplark::HLFields* fields, float value) {
            events.push_back({id, value, fields != nullptr});
        });
        RegisterServiceComponents();
        rt = std::make_unique<engine::Runtime>();
        rt->AddSystem(std::make_unique<HttpPoll>());
    }

    void TearDown() override {
        // The runtime goes first, as components may still send events or store preferences while
        // they are destroyed.
        rt.reset();
        DesignEvents::SetSink({});
        HapticManager::UseGamepadRumble();
        LocalizationManager::SetDeviceLanguage(std::nullopt);
        LocalizationManager::SetLocationLookup({});
        LocalizationService::Instance().Reset();
        engine::DeviceClock::SetOverride(std::nullopt);
        engine::HttpClient::SetReachabilityOverride(std::nullopt);
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        engine::Paths::Current() = savedPaths;
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(dir, ec);
    }

    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }

    void WriteConfig(const std::string& name, const std::string& json) {
        // The unnamed stream is closed at the end of the statement, so the file is complete when
        // the next line of the test runs.
        std::ofstream(dir / "config" / (name + ".json")) << json;
    }

    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) rt->Step(dt);
    }

    // A new run of the game: the engine goes, the preferences stay.
    void Restart() {
        // Reset on its own line because plain assignment would create the new runtime while the
        // old one still exists. Pointers to objects and components of the old runtime are invalid
        // from here on.
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        rt->AddSystem(std::make_unique<HttpPoll>());
    }

    // An object built with callbacks held until `EndBuild`, so fields can be set first.
    template <class T>
    T* Build(const std::string& name, engine::GameObject** out = nullptr) {
        engine::GameObject* go = rt->CreateGameObjectForBuild(name);
        T* c = go->AddComponent<T>();
        // The caller needs this object to call EndBuild; without that call the held callbacks do
        // not run. A caller that has no use for it may pass null.
        if (out) *out = go;
        return c;
    }

    int EventCount(const std::string& id) const {
        int n = 0;
        for (const auto& e : events)
            if (e.id == id) ++n;
        return n;
    }

    std::filesystem::path dir;
    engine::Paths savedPaths;
    std::unique_ptr<engine::Runtime> rt;
    std::vector<SentEvent> events;
};

}  // namespace services_test
