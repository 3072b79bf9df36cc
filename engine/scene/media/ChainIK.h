#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SlotList.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

// FABRIK on joint positions, root first: the root stays, the tip reaches for `target` (or points at
// it when out of reach) and every bone keeps its length. With a `hint`, inner joints bend towards it
// (a knee forward), which also unfolds a straight chain aimed along itself. Returns the tip's distance
// left to the target.
float SolveChain(std::vector<Vector3>& joints, const Vector3& target, int maxIterations, float tolerance,
                 const Vector3* hint = nullptr);

// Bends the chain of transforms from `root` down to `tip` (a tail, a leg) so the tip follows `target`.
// `weight` 0 leaves the pose as animated, 1 reaches fully; `tipRotationWeight` turns the tip to the
// target's rotation (a foot on its target); an optional `hint` is where the inner joints bend to.
class ChainIKConstraint final : public Behaviour {
public:
    Handle<Transform> root;
    Handle<Transform> tip;
    Handle<Transform> target;
    Handle<Transform> hint;
    float weight = 1;
    float tipRotationWeight = 0;
    int maxIterations = 10;
    float tolerance = 0.001f;

    template <class V>
    void Reflect(V& v) {
        v("root", root);
        v("tip", tip);
        v("target", target);
        v("hint", hint);
        v("weight", weight);
        v("tipRotationWeight", tipRotationWeight);
        v("maxIterations", maxIterations);
        v("tolerance", tolerance);
    }

    // Applies the constraint once (the animation system does it each frame after the animators).
    void Solve();

    void OnEnable() override;
    void OnDisable() override;

    ListSlot animationSlot;  // engine book-keeping

private:
    bool Chain(std::vector<Transform*>& out);
    bool warned = false;
    std::vector<Transform*> chainScratch;
    std::vector<Vector3> jointScratch;
};

}  // namespace engine
