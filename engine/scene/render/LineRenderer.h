/*
 * Holds the points, widths and colours of a line for the render system to draw. The start and end
 * colours are not stored separately: they are read from the gradient's two ends and written by
 * building a new gradient.
 */
#pragma once
#include <vector>

#include "engine/core/SlotList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/render/Gradient.h"

namespace engine {

// A camera-facing ribbon through its points, coloured along its length by a gradient.
class LineRenderer final : public Behaviour {
public:
    std::vector<Vector3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Gradient colorGradient = Gradient::TwoColors({1, 1, 1, 1}, {1, 1, 1, 1});
    bool useWorldSpace = true;  // false: points are in the object's local space
    bool loop = false;

    template <class V>
    void Reflect(V& v) {
        v("positions", positions);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("colorGradient", colorGradient);
        v("useWorldSpace", useWorldSpace);
        v("loop", loop);
    }

    void OnEnable() override;
    void OnDisable() override;

    ListSlot renderSlot;  // engine book-keeping

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, const Vector3& p);  // out of range: logged and ignored
    Vector3 GetPosition(int index) const;
    // Replaces the points and the count together, so no SetPositionCount call is needed first.
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }

    Color startColor() const { return colorGradient.Evaluate(0); }
    Color endColor() const { return colorGradient.Evaluate(1); }
    // The old end colour is sampled before the gradient is replaced. Keys in between are lost, so
    // a red-green-blue gradient given a white start becomes plain white to blue.
    void SetStartColor(const Color& c) { colorGradient = Gradient::TwoColors(c, endColor()); }
    void SetEndColor(const Color& c) { colorGradient = Gradient::TwoColors(startColor(), c); }
    void SetColors(const Color& start, const Color& end) { colorGradient = Gradient::TwoColors(start, end); }
};

}  // namespace engine
