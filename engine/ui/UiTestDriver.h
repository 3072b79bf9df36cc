#pragma once
#include <string>
#include <string_view>

#include "engine/ui/UiSystem.h"

namespace engine {

// Drives the interface from tests and scripted runs: finds widgets by path ("Canvas/Panel/Button",
// inactive ones included), presses them through the real event path and reads what the player sees.
class UiTestDriver {
public:
    UiTestDriver(Runtime& runtime, UiSystem& ui) : rt(runtime), ui(ui) {}

    GameObject* Find(std::string_view path) const;
    template <class T>
    T* Get(std::string_view path) const {
        GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Centre of a widget in window pixels (y down); false when it is not on a screen canvas.
    bool ScreenCenterOf(std::string_view path, Vector2& out) const;

    // Pointer down and up at the widget's centre, handled now. True when the press landed on the widget
    // or one of its children (something in front of it, or a blocking group, makes it false).
    bool Click(std::string_view path);
    void Down(Vector2 windowPixel, int pointer = 0);
    void Move(Vector2 windowPixel, int pointer = 0);
    void Up(Vector2 windowPixel, int pointer = 0);
    // Press, move in `steps` steps, release; each step handled now.
    void Drag(Vector2 from, Vector2 to, int steps = 5, int pointer = 0);

    std::string TextOf(std::string_view path) const;  // shown text, colour tags removed
    float FillOf(std::string_view path) const;        // a slider's normalized value, else an image's fill amount
    bool IsVisible(std::string_view path) const;      // active, on an enabled canvas, not faded out

private:
    void Send(UiPointerPhase phase, Vector2 p, int pointer);
    Runtime& rt;
    UiSystem& ui;
};

}  // namespace engine
