#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "hoplark/DateUtils.h"
#include "hoplark/HLAnalytics.h"
#include "hoplark/HLAttributionPurchaseTracker.h"
#include "hoplark/HLCore.h"
#include "hoplark/HLIAP.h"
#include "hoplark/HLMMP.h"
#include "hoplark/HLMediation.h"
#include "hoplark/HLRemoteConfig.h"
#include "hoplark/HLSdkPrefab.h"
#include "hoplark/HLStoreIAP.h"
#include "hoplark/HLUserConsent.h"
#include "hoplark/LocalisationUtils.h"
#include "hoplark/services/HLLocalAnalytics.h"
#include "hoplark/services/HLLocalMMP.h"
#include "hoplark/services/HLLocalMediation.h"
#include "hoplark/services/HLLocalStore.h"
#include "hoplark/services/HLServicesConfig.h"

namespace hoplark::test {

inline void ResetAllSettings() {
    HLMainSettings::Reset();
    HLRemoteConfigSettings::Reset();
    HLWQRemoteConfigSettings::Reset();
    HLCustomGDPRSettings::Reset();
    HLIAPSettings::Reset();
    HLLocalStoreSettings::Reset();
    HLAttributionPurchaseTrackerSettings::Reset();
    HLLocalMMPSettings::Reset();
    HLLocalMediationSettings::Reset();
    HLGeolocationSettings::Reset();
}

// Loads the real settings asset, lets the test change it, and puts it in place.
template <class T>
T& EditSettings() {
    T::Reset();
    auto copy = std::make_unique<T>(*T::settings());
    T& ref = *copy;
    T::SetInstance(std::move(copy));
    return ref;
}

// A data folder, the real content settings and a fixed clock for every test; the engine and
// the SDK tree are made by the test (a "start" of the game is one Runtime).
class SdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::path(::testing::TempDir()) / "hoplark-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        HLServicesConfig::SetDataDir(dir / "data");
        HLServicesConfig::SetHeadless(true);
        HLResources::SetContentRoot(std::filesystem::path(SCRAPBOT_CONTENT) / "settings");
        HLResources::SetOverrideRoot(dir / "config");
        AnswerConsent("acceptAll");
        ResetAllSettings();
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        SetNow(DateUtils::Make(2026, 3, 1, 12, 0, 0));
        HLUserConsent::OnComplete.Clear();
    }
    void TearDown() override {
        rt.reset();
        DateUtils::SetNowProvider(nullptr);
        ResetAllSettings();
        HLUserConsent::OnComplete.Clear();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The consent screen's scripted answer, in this test's own configuration folder.
    void AnswerConsent(const std::string& answer) {
        std::filesystem::create_directories(dir / "config" / "Hoplark");
        std::ofstream(dir / "config" / "Hoplark" / "HLCustomGDPRSettings.json") << nlohmann::json{{"headlessAnswer", answer}}.dump();
        HLCustomGDPRSettings::Reset();
    }

    void SetNow(HLDateTime t) {
        now = t;
        DateUtils::SetNowProvider([this] { return now; });
    }

    // A new start of the game: the previous engine goes away, preferences and files stay.
    HLCore* StartSdk(const std::function<void()>& beforeFirstFrame = {}) {
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        HLCore* core = HLSdkPrefab::Instantiate(*rt);
        if (beforeFirstFrame) beforeFirstFrame();
        return core;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) rt->Step(0.02f);
    }
    void RunSeconds(float s) { rt->RunSeconds(s, 0.02f); }

    void WriteRemoteOverride(const nlohmann::json& values) {
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "remote_config.json") << values.dump();
    }

    std::vector<nlohmann::json> Events() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "data" / "events.jsonl");
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::vector<nlohmann::json> EventsWithId(const std::string& id) const {
        std::vector<nlohmann::json> out;
        for (auto& e : Events())
            if (e.value("id", "") == id) out.push_back(e);
        return out;
    }
    std::vector<nlohmann::json> EventsOfKind(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (auto& e : Events())
            if (e.value("kind", "") == kind) out.push_back(e);
        return out;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Runtime> rt;
    HLDateTime now{};
};

}  // namespace hoplark::test
