/*
 * Covers the feedback services: haptics, the switches for vibration and sound, the settings panel
 * and the playing of clips. Each switch lives in the preference store, and a toggle component
 * flips it, swaps its own icon and, for sound, sets the global listener volume. The two stored
 * switches run in opposite senses: _HapticsOn is 1 when haptics play, while Vol is 0 when sound is
 * on and 1 when it is muted. Haptic calls go through HapticManager, which obeys its switch at once
 * and keeps a record that the tests inspect.
 */
#include "ServicesFixture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/scene/media/AudioSystem.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/SettingsToggles.h"

namespace services_test {
namespace {

using Feedback = ServicesTest;

// Order matters: the records are later read by index, where entry 1 is Success.
constexpr HapticTypes kAll[] = {HapticTypes::Selection,   HapticTypes::Success,      HapticTypes::Warning,
                                HapticTypes::Failure,     HapticTypes::LightImpact,  HapticTypes::MediumImpact,
                                HapticTypes::HeavyImpact};

TEST_F(Feedback, HapticsPlayTheirPatternsOnlyWhileSwitchedOn) {
    std::vector<HapticTypes> delivered;
    HapticManager::SetOutput([&](HapticTypes t, const HapticPattern&) { delivered.push_back(t); });
    // A fresh install has haptics on.
    for (HapticTypes t : kAll) HapticManager::Haptic(t);
    ASSERT_EQ(HapticManager::Recorded().size(), 7u);
    EXPECT_EQ(delivered.size(), 7u);
    EXPECT_EQ(HapticManager::Recorded()[1].pattern, (HapticPattern{{0, 20, 20, 80}, {0, 40, 0, 255}}));
    EXPECT_EQ(HapticManager::PatternOf(HapticTypes::Warning), (HapticPattern{{0, 80, 20, 40}, {0, 255, 0, 120}}));
    EXPECT_EQ(HapticManager::PatternOf(HapticTypes::Failure),
              (HapticPattern{{0, 40, 20, 40, 20, 80, 20, 20}, {0, 120, 0, 120, 0, 255, 0, 40}}));
    EXPECT_EQ(HapticManager::PatternOf(HapticTypes::Selection), HapticManager::PatternOf(HapticTypes::LightImpact));
    EXPECT_EQ(HapticManager::PatternOf(HapticTypes::MediumImpact), (HapticPattern{{0, 40}, {0, 120}}));
    EXPECT_EQ(HapticManager::PatternOf(HapticTypes::HeavyImpact), (HapticPattern{{0, 80}, {0, 255}}));

    // The record is static and still holds the seven entries from above, so it is cleared before
    // checking that a switched-off call leaves nothing.
    HapticManager::ClearRecorded();
    delivered.clear();
    prefs().SetInt("_HapticsOn", 0);
    for (HapticTypes t : kAll) HapticManager::Haptic(t);
    HapticManager::Haptic(static_cast<HapticTypes>(7));
    EXPECT_TRUE(HapticManager::Recorded().empty());
    EXPECT_TRUE(delivered.empty());

    // The switch is on again here, so an out-of-range value is the one thing left that can stop
    // delivery.
    prefs().SetInt("_HapticsOn", 1);
    HapticManager::Haptic(static_cast<HapticTypes>(-1));
    HapticManager::Haptic(static_cast<HapticTypes>(7));
    EXPECT_TRUE(delivered.empty()) << "values outside the seven do nothing";
}

TEST_F(Feedback, VibrationToggleFlipsTheStoredSwitch) {
    engine::GameObject* go = rt->CreateGameObject("Vib");
    engine::Image* image = go->AddComponent<engine::Image>();
    engine::Button* button = go->AddComponent<engine::Button>();
    TogVib* tog = go->AddComponent<TogVib>();
    tog->m_ButtonSprite = image;
    tog->m_Button = button;
    tog->m_OnSprite = "sprite:vib_on";
    tog->m_OffSprite = "sprite:vib_off";
    Step(1);
    EXPECT_EQ(image->sprite, "sprite:vib_on");
    button->onClick.Invoke();
    EXPECT_EQ(prefs().GetInt("_HapticsOn", -1), 0);
    EXPECT_EQ(image->sprite, "sprite:vib_off");
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    EXPECT_TRUE(HapticManager::Recorded().empty()) << "the switch takes effect at once";
    button->onClick.Invoke();
    EXPECT_EQ(prefs().GetInt("_HapticsOn", -1), 1);
    EXPECT_EQ(image->sprite, "sprite:vib_on");

    // Disabling must detach the click handler, or a click would still flip the stored switch with
    // the component off.
    tog->SetEnabled(false);
    EXPECT_EQ(button->onClick.ListenerCount(), 0);
}

TEST_F(Feedback, SettingsPanelResizesWithTheButtonLocked) {
    engine::GameObject* panelObject = rt->CreateGameObject("Panel");
    engine::RectTransform* panel = panelObject->AddComponent<engine::RectTransform>();
    panel->SetSizeDelta({100, 40});
    engine::GameObject* go = rt->CreateGameObjectForBuild("SettingsButton");
    engine::Button* button = go->AddComponent<engine::Button>();
    TogSettings* tog = go->AddComponent<TogSettings>();
    tog->Button = button;
    tog->Panel = panel;
    tog->targetSizePanel = {100, 300};
    tog->duration = 2;
    go->EndBuild();
    Step(1, 0.0f);

    button->onClick.Invoke();
    ASSERT_EQ(HapticManager::Recorded().size(), 1u);
    EXPECT_EQ(HapticManager::Recorded()[0].type, HapticTypes::MediumImpact);
    // The button stays locked until the change ends, which keeps a second click from starting an
    // opposite one half way.
    EXPECT_FALSE(button->interactable);
    // Height runs from 40 to 300 over two seconds, so after one second it is (40 + 300) / 2 = 170.
    // A steady change is 260 / 100 = 2.6 per frame, which makes the tolerance of 6 about two
    // frames of timing slack.
    Step(50, 0.02f);  // one second: half way
    EXPECT_NEAR(panel->sizeDelta().y, 170, 6);
    EXPECT_FALSE(tog->isOpen) << "the state changes only at the end";
    EXPECT_FALSE(button->interactable);
    // Another 1.2 seconds passes the full duration, so the end value is exact and the lock is
    // released.
    Step(60, 0.02f);
    EXPECT_FLOAT_EQ(panel->sizeDelta().y, 300);
    EXPECT_TRUE(tog->isOpen);
    EXPECT_TRUE(button->interactable);

    // Closing returns to 40, the size the panel had before the first click, not a value set on the
    // component.
    button->onClick.Invoke();
    Step(110, 0.02f);
    EXPECT_FLOAT_EQ(panel->sizeDelta().y, 40);
    EXPECT_FALSE(tog->isOpen);
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {

class Sound : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        audio = &engine::AudioSystem::Of(*rt);
        // Listener volume is global, so it is reset both before and after each test to keep a
        // muted or halved volume from reaching the next one.
        engine::AudioListener::SetVolume(1);
    }
    void TearDown() override {
        engine::AudioListener::SetVolume(1);
        ServicesTest::TearDown();
    }
    TogVol* Toggle(engine::Image** imageOut) {
        engine::GameObject* go = rt->CreateGameObjectForBuild("Sound");
        engine::Image* image = go->AddComponent<engine::Image>();
        // A sprite that is neither the on nor the off one, so a test can recognise an untouched
        // icon.
        image->sprite = "sprite:designed";
        TogVol* t = go->AddComponent<TogVol>();
        t->VolOn = "sprite:vol_on";
        t->VolOff = "sprite:vol_off";
        t->Volume = image;
        go->EndBuild();
        *imageOut = image;
        return t;
    }
    engine::AudioSystem* audio = nullptr;
};

TEST_F(Sound, ClipsOverlapOnTheManagersSource) {
    engine::GameObject* go = rt->CreateGameObjectForBuild("Audio");
    engine::AudioSource* source = go->AddComponent<engine::AudioSource>();
    AudioManager* manager = go->AddComponent<AudioManager>();
    manager->audioS = source;
    go->EndBuild();
    // Clips of the test's own replace those of the manager, with ids under which the recorder can
    // count them.
    engine::AudioClip buy, gem;
    buy.SetContentId("sfx_buy");
    gem.SetContentId("sfx_gem");
    manager->buySound = &buy;
    manager->gemSound = &gem;
    ASSERT_EQ(AudioManager::Instance(), manager);
    manager->PlayClip(manager->buySound);
    manager->PlayClip(manager->gemSound);
    // A null clip is accepted and starts no voice, hence two voices and not three.
    manager->PlayClip(nullptr);
    EXPECT_EQ(source->VoiceCount(), 2) << "a clip never cuts another";
    ASSERT_NE(audio->recorder(), nullptr);
    EXPECT_EQ(audio->recorder()->CountOf("sfx_buy"), 1);
    EXPECT_EQ(audio->recorder()->CountOf("sfx_gem"), 1);
}

TEST_F(Sound, EveryClipHasAGeneratedSoundWhenTheSceneGivesNone) {
    engine::GameObject* go = rt->CreateGameObjectForBuild("Audio");
    AudioManager* manager = go->AddComponent<AudioManager>();
    manager->audioS = go->AddComponent<engine::AudioSource>();
    go->EndBuild();
    for (const auto* clip : {&manager->buySound, &manager->menuSound, &manager->gemSound, &manager->weaponEquiped,
                             &manager->menuClick, &manager->unlockZone, &manager->portal, &manager->moneySound,
                             &manager->moneyDropSound}) {
        // Fatal on failure, since the next line goes through the pointer.
        ASSERT_TRUE(*clip);
        EXPECT_GT((*clip)->length(), 0.0f) << (*clip)->name();
    }
    manager->PlayClip(manager->menuClick);
    EXPECT_EQ(audio->recorder()->CountOf("sfx_menuClick"), 1);
}

TEST_F(Sound, ToggleMutesEverySoundAndRestores) {
    engine::Image* image = nullptr;
    TogVol* tog = Toggle(&image);
    Step(1);
    EXPECT_EQ(image->sprite, "sprite:vol_on") << "a fresh install has sound on";
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
    // Invoked by name here and directly below; both flip the same stored switch, to 1 and then
    // back to 0.
    EXPECT_TRUE(tog->CallMethod("VolumeActive"));
    EXPECT_EQ(prefs().GetInt("Vol", -1), 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
    EXPECT_EQ(image->sprite, "sprite:vol_off");
    tog->VolumeActive();
    EXPECT_EQ(prefs().GetInt("Vol", -1), 0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
    EXPECT_EQ(image->sprite, "sprite:vol_on");
}

TEST_F(Sound, AStrangeStoredValueChangesNothing) {
    prefs().SetInt("Vol", 2);
    // Half volume differs from both 0 and 1, so either branch of the toggle would show up in the
    // check.
    engine::AudioListener::SetVolume(0.5f);
    engine::Image* image = nullptr;
    TogVol* tog = Toggle(&image);
    Step(1);
    tog->VolumeActive();
    EXPECT_EQ(image->sprite, "sprite:designed");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
    EXPECT_EQ(prefs().GetInt("Vol"), 2);
}

}  // namespace
}  // namespace services_test
