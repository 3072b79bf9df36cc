#pragma once
#include "engine/core/Runtime.h"
#include "engine/servers/input/InputServer.h"

namespace engine {

// Samples the input server at the start of every frame. The app feeds it SDL events between frames.
class InputSystem final : public System {
public:
    static InputSystem& Of(Runtime& runtime);  // added when missing

    InputServer& server() { return input; }
    void OnInput() override { input.Sample(); }

private:
    InputServer input;
};

}  // namespace engine
