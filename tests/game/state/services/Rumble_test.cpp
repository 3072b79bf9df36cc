/*
 * Plays a haptic pattern on a virtual SDL gamepad and checks the strengths its motor was asked
 * for. HapticManager advances the pattern as frames are stepped and sends it through GamepadRumble
 * to SDL, which calls the pad's callback, and that appends to pulses.
 */
#include <SDL.h>

#include "ServicesFixture.h"
#include "game/state/services/GamepadRumble.h"

namespace services_test {
namespace {

// A virtual gamepad that records the rumble it is asked for.
class VirtualPad {
public:
    VirtualPad() {
        // After a failure here or below, controller stays null, Ready answers false and the test
        // is skipped.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = 6;
        desc.nbuttons = 15;
        // SDL hands this pointer back to the callback, so the pad must not be copied or moved
        // while it is attached.
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            static_cast<VirtualPad*>(self)->pulses.push_back({low, high});
            return 0;
        };
        index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) controller = SDL_GameControllerOpen(index);
    }
    ~VirtualPad() {
        // The controller is closed before its device is detached, and the subsystem goes last
        // because both calls need it.
        if (controller) SDL_GameControllerClose(controller);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool Ready() const { return controller != nullptr; }
    std::vector<std::pair<Uint16, Uint16>> pulses;

private:
    int index = -1;
    SDL_GameController* controller = nullptr;
};

using Rumble = ServicesTest;

TEST_F(Rumble, PatternsPlayOnAGamepadWithAMotor) {
    // Has to run before the pad is made, as its constructor starts the gamepad subsystem.
    EXPECT_FALSE(GamepadRumble::Available()) << "without the gamepad subsystem nothing rumbles";
    VirtualPad pad;
    if (!pad.Ready()) GTEST_SKIP() << "no virtual gamepad on this machine";
    ASSERT_TRUE(GamepadRumble::Available());

    // The manager in the scene plays the whole pattern, pauses included.
    engine::GameObject* go = nullptr;
    Build<HapticManager>("Haptics", &go);
    go->EndBuild();
    // SetUp leaves the haptic output empty, so rumble must be switched on before the pattern is
    // played.
    HapticManager::UseGamepadRumble();
    HapticManager::Haptic(HapticTypes::Success);  // pulses 20 ms at 40, then 80 ms at 255
    for (int i = 0; i < 20; ++i) Step(1, 0.01f);
    const std::vector<Uint16> strengths = [&] {
        std::vector<Uint16> s;
        // A strength of zero is a pause or a stop, so only the real pulses are kept.
        for (const auto& p : pad.pulses)
            if (p.first > 0) s.push_back(p.first);
        return s;
    }();
    ASSERT_GE(strengths.size(), 2u);
    // Pattern strengths go up to 255 and SDL's up to 65535. The factor 257 maps one range onto the
    // other: 255 * 257 = 65535 and 40 * 257 = 10280.
    EXPECT_EQ(strengths[0], 40 * 257);
    EXPECT_EQ(strengths[1], 255 * 257);

    // Switched off, the gamepad stays still.
    pad.pulses.clear();
    prefs().SetInt("_HapticsOn", 0);
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    Step(5, 0.01f);
    EXPECT_TRUE(pad.pulses.empty());
}

}  // namespace
}  // namespace services_test
