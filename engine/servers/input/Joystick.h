#pragma once
#include "engine/core/Math.h"

namespace engine {

// The one on-screen joystick. A drag (mouse or touch) leads; otherwise the gamepad's left stick, then
// the keys. Horizontal and vertical are in -1..1 and the direction's length in 0..1; vertical is up.
class Joystick {
public:
    // The shared instance of the running input server; nullptr when there is none.
    static Joystick* Instance();

    float Horizontal() const { return value.x; }
    float Vertical() const { return value.y; }
    Vector2 Direction() const { return value; }

    // Drag in screen pixels (y down). A drag of `handleRange` pixels or more is full deflection.
    void BeginDrag(Vector2 screenPosition);
    void Drag(Vector2 screenPosition);
    void EndDrag();
    bool IsDragging() const { return dragging; }
    Vector2 DragOrigin() const { return origin; }  // where the on-screen knob's base is drawn

    void SetKeyAxes(Vector2 axes);    // each -1, 0 or 1; diagonals are normalised
    void SetStickAxes(Vector2 axes);  // raw stick, y up; the dead zone is applied here
    void Release();                   // focus lost: nothing held any more

    // A scripted hold replaces every device until it is let go; the vector is shortened to length 1.
    void Hold(Vector2 axes);
    void LetGo();
    bool IsHeld() const { return held; }

    float handleRange = 80;   // pixels
    float deadZone = 0.15f;   // of the stick's travel

    void Recompute();

private:
    Vector2 value{0};
    Vector2 origin{0}, current{0};
    Vector2 keys{0}, stick{0};
    Vector2 hold{0};
    bool dragging = false;
    bool held = false;
};

}  // namespace engine
