#pragma once
#include "engine/core/Math.h"

namespace TolvaneLibrary::Core::MathTools {

// Two control offsets relative to an action's start position.
class BezierCurve {
public:
    BezierCurve() = default;
    BezierCurve(const engine::Vector3& p0, const engine::Vector3& p1) : m_v3P0(p0), m_v3P1(p1) {}

    const engine::Vector3& p0() const { return m_v3P0; }
    const engine::Vector3& p1() const { return m_v3P1; }

    // The cubic curve through control points p0..p3 at t (the name is historical).
    static engine::Vector3 QuadraticBezierCurves(const engine::Vector3& p0, const engine::Vector3& p1,
                                                 const engine::Vector3& p2, const engine::Vector3& p3, float t);

    engine::Vector3 m_v3P0{0};
    engine::Vector3 m_v3P1{0};
};

}  // namespace TolvaneLibrary::Core::MathTools
