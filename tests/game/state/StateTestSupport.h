#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/PreferenceStore.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/scene/render/RegisterRender.h"
#include "game/state/StateRegistration.h"
#include "game/world/WorldRegistration.h"

// Every test gets a fresh in-memory preference store as the game's store.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }
    void TearDown() override {
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
    }
    engine::PreferenceStore& prefs() { return engine::PreferenceStore::Instance(); }
};

// The asset types the game's content holds: state assets, the world's (mission chains), the media
// assets (animator controllers, clips) and the render assets (materials).
inline void RegisterContentTypes() {
    RegisterStateAssets();
    RegisterWorldAssets();
    engine::RegisterMediaComponents();
    engine::RegisterRenderComponents();
}
