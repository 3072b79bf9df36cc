#include "library/core/BezierCurve.h"

namespace TolvaneLibrary::Core::MathTools {

engine::Vector3 BezierCurve::QuadraticBezierCurves(const engine::Vector3& p0, const engine::Vector3& p1,
                                                   const engine::Vector3& p2, const engine::Vector3& p3, float t) {
    // Horner form; the evaluation order is kept so results match the designers' tools.
    return p0 + t * (3.0f * (p1 - p0) + t * (3.0f * (p0 - 2.0f * p1 + p2) + t * (p3 - p0 + 3.0f * (p1 - p2))));
}

}  // namespace TolvaneLibrary::Core::MathTools
