/*
 * Solves a chain of joints so its tip reaches a point, then turns the solution into rotations of
 * real transforms. Solve collects the transforms with Chain, copies their world positions, lets
 * SolveChain move those copies, and turns each bone to match, root first. The solver works on
 * positions alone; with a hint, Unfold runs once before the passes and BendTowards after each of
 * them. The constraint joins the animation system while enabled.
 */
#include "engine/scene/media/ChainIK.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/AnimationSystem.h"

namespace engine {

namespace {

// Puts each inner joint back on the circle its two neighbours allow, on the hint's side.
void BendTowards(std::vector<Vector3>& joints, const std::vector<float>& lengths, const Vector3& hint) {
    for (size_t i = 1; i + 1 < joints.size(); ++i) {
        const Vector3 a = joints[i - 1], b = joints[i + 1];
        const float d = Math::Distance(a, b);
        if (d <= Math::Epsilon) continue;
        const Vector3 axis = (b - a) / d;
        const Vector3 side = Math::ProjectOnPlane(hint - a, axis);
        // A hint on the line through both neighbours gives no side to bend to, so the joint stays
        // where it is.
        if (Math::Magnitude(side) <= Math::Epsilon) continue;
        const float l1 = lengths[i - 1], l2 = lengths[i];
        // Distance along the axis to the foot of the joint's height, by the law of cosines. Bones
        // 3 and 4 with neighbours 5 apart give x = (9 - 16 + 25) / 10 = 1.8 and h = sqrt(9 - 3.24)
        // = 2.4.
        const float x = (l1 * l1 - l2 * l2 + d * d) / (2 * d);
        // Neighbours further apart than both bones together make the difference negative; the
        // clamp puts the joint on the axis instead of yielding NaN.
        const float h = std::sqrt(std::max(l1 * l1 - x * x, 0.0f));
        joints[i] = a + axis * x + Math::Normalized(side) * h;
    }
}

// A chain lying straight cannot start to bend: nudge its inner joints off the line, towards the hint.
void Unfold(std::vector<Vector3>& joints, const std::vector<float>& lengths, const Vector3& hint) {
    for (size_t i = 1; i + 1 < joints.size(); ++i) {
        const Vector3 axis = Math::Normalized(joints[i + 1] - joints[i - 1]);
        if (Math::Magnitude(axis) <= Math::Epsilon) continue;
        const float offLine = Math::Magnitude(Math::ProjectOnPlane(joints[i] - joints[i - 1], axis));
        const Vector3 side = Math::Normalized(Math::ProjectOnPlane(hint - joints[i - 1], axis));
        // For a bone of length 2, a joint less than 0.02 off the line moves by 0.1. This changes
        // bone lengths slightly; the passes that follow restore them.
        if (offLine < 0.01f * lengths[i - 1]) joints[i] += side * (0.05f * lengths[i - 1]);
    }
}

}  // namespace

float SolveChain(std::vector<Vector3>& joints, const Vector3& target, int maxIterations, float tolerance,
                 const Vector3* hint) {
    const size_t n = joints.size();
    if (n < 2) return n ? Math::Distance(joints[0], target) : 0.0f;
    // Kept per thread between calls: constraints solve every frame.
    thread_local std::vector<float> lengths;
    lengths.assign(n - 1, 0.0f);
    float reach = 0;
    for (size_t i = 0; i + 1 < n; ++i) reach += lengths[i] = Math::Distance(joints[i], joints[i + 1]);
    const Vector3 base = joints[0];
    const auto place = [](const Vector3& from, const Vector3& toward, float length, const Vector3& keep) {
        const Vector3 d = toward - from;
        const float len = Math::Magnitude(d);
        return len > Math::Epsilon ? from + d * (length / len) : keep;
    };
    // A target at exactly full reach also lands here, since only the straight chain can touch it.
    if (Math::Distance(base, target) >= reach) {
        // Out of reach: a straight chain pointing at the target.
        for (size_t i = 0; i + 1 < n; ++i) joints[i + 1] = place(joints[i], target, lengths[i], joints[i + 1]);
        return Math::Distance(joints[n - 1], target);
    }
    const float tol = std::max(tolerance, 0.0f);
    // A tip already within tolerance skips this, so a solved pose is not disturbed.
    if (hint && Math::Distance(joints[n - 1], target) > tol) Unfold(joints, lengths, *hint);
    for (int it = 0; it < std::max(maxIterations, 1); ++it) {
        if (Math::Distance(joints[n - 1], target) <= tol) break;
        // Backward pass: pin the tip to the target and re-space the joints towards the root, which
        // drags the base away. The forward pass then pins the base again and re-spaces towards the
        // tip, so lengths hold and the tip ends nearer the target.
        joints[n - 1] = target;
        for (size_t i = n - 1; i-- > 0;) joints[i] = place(joints[i + 1], joints[i], lengths[i], joints[i]);
        joints[0] = base;
        for (size_t i = 0; i + 1 < n; ++i) joints[i + 1] = place(joints[i], joints[i + 1], lengths[i], joints[i + 1]);
        if (hint) BendTowards(joints, lengths, *hint);
    }
    return Math::Distance(joints[n - 1], target);
}

// Climbs from the tip to the root and reverses the result to root first. With no root set the
// climb runs to the top of the hierarchy and fails; root and tip being the same transform fails
// too, as a chain needs a bone.
bool ChainIKConstraint::Chain(std::vector<Transform*>& out) {
    out.clear();
    Transform* r = root.Get();
    for (Transform* t = tip.Get(); t; t = t->parent()) {
        out.push_back(t);
        if (t == r) break;
    }
    const bool ok = r && out.size() >= 2 && out.back() == r;
    if (!ok && !warned) {
        warned = true;
        Log::Warning("ChainIKConstraint on " + gameObject()->name() + ": the tip must be a descendant of the root");
    }
    std::reverse(out.begin(), out.end());
    return ok;
}

void ChainIKConstraint::Solve() {
    // NaN would slip through a clamp, so a weight that is not finite counts as 0.
    const float w = std::isfinite(weight) ? Math::Clamp01(weight) : 0.0f;
    Transform* goal = target.Get();
    if (w <= 0 || !goal) return;
    // Scratch kept between frames: solving every frame allocates nothing.
    std::vector<Transform*>& chain = chainScratch;
    if (!Chain(chain)) return;
    std::vector<Vector3>& joints = jointScratch;
    joints.clear();
    for (Transform* t : chain) joints.push_back(t->position());
    // The weight blends the goal, so weight 0 is the animated pose and 1 the full reach.
    const Transform* bend = hint.Get();
    const Vector3 hintPosition = bend ? bend->position() : Vector3{0};
    SolveChain(joints, Math::LerpUnclamped(joints.back(), goal->position(), w), maxIterations, tolerance,
               bend ? &hintPosition : nullptr);
    // Root first, reading positions afresh, because turning a bone carries everything below it
    // along. Going the other way would undo the bones already aimed.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        const Vector3 from = chain[i]->position();
        const Vector3 now = chain[i + 1]->position() - from;
        const Vector3 wanted = joints[i + 1] - from;
        if (Math::Magnitude(now) <= Math::Epsilon || Math::Magnitude(wanted) <= Math::Epsilon) continue;
        chain[i]->SetRotation(Math::FromToRotation(now, wanted) * chain[i]->rotation());
    }
    // Scaled by the main weight as well: 0.5 and 0.5 turn the tip a quarter of the way.
    const float tw = std::isfinite(tipRotationWeight) ? Math::Clamp01(tipRotationWeight) * w : 0.0f;
    if (tw > 0) chain.back()->SetRotation(Math::Slerp(chain.back()->rotation(), goal->rotation(), tw));
}

void ChainIKConstraint::OnEnable() { AnimationSystem::Of(runtime()).Add(*this); }

void ChainIKConstraint::OnDisable() {
    // GetSystem rather than Of, so disabling does not add a system just to leave it.
    if (auto* s = runtime().GetSystem<AnimationSystem>()) s->Remove(*this);
}

}  // namespace engine
