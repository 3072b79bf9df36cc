/*
 * Runs a particle effect on the CPU: each step ages and moves the live particles, removes the
 * expired ones, then spawns new ones from bursts and a steady rate. Play and Stop only set flags
 * and counters that Simulate acts on. When emission has ended and the last particle is gone,
 * Simulate returns true once, and RunStopAction carries out the configured action.
 */
#include "engine/scene/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/render/RenderSystem.h"

namespace engine {

// Seeding from the instance id makes a system's sequence repeatable for the same id.
void ParticleSystem::Awake() { rng.seed(static_cast<std::minstd_rand::result_type>(InstanceId() * 2654435761u + 1u)); }

void ParticleSystem::OnEnable() {
    RenderSystem::Add(RenderSystem::Ensure(runtime()).particleSystems, *this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (RenderSystem* s = runtime().GetSystem<RenderSystem>()) RenderSystem::Remove(s->particleSystems, *this);
}

void ParticleSystem::Play() {
    // A system that has stopped emitting can restart while old particles live on; this also
    // cancels a pending stop action.
    if (playing && emitting) return;
    playing = true;
    emitting = true;
    finishing = false;
    cycleTime = 0;
    emitCarry = 0;
    burstsDone = 0;
}

void ParticleSystem::Stop(bool clear) {
    // Only a system that was emitting arms the stop action, so stopping an idle one does not
    // trigger it.
    if (emitting) finishing = true;
    emitting = false;
    playing = false;
    if (clear) Clear();
}

void ParticleSystem::RunStopAction() {
    GameObject* go = gameObject();
    if (!go || go->IsDestroyPending()) return;
    switch (stopAction) {
        case ParticleSystemStopAction::None: break;
        case ParticleSystemStopAction::Disable: go->SetActive(false); break;
        case ParticleSystemStopAction::Destroy: runtime().Destroy(go); break;
    }
}

void ParticleSystem::Clear() { particles.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

void ParticleSystem::Spawn() {
    // At the cap, new particles are dropped rather than queued.
    if (static_cast<int>(particles.size()) >= std::max(maxParticles, 0)) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // A direction inside the cone around +z, uniform over its spherical cap.
    const float cosMax = std::cos(Math::Clamp(shapeAngle, 0.0f, 180.0f) * Math::Deg2Rad);
    // Equal steps in z cover equal areas of a sphere, so a uniform z gives an even spread. An
    // angle of 0 always gives z = 1, straight ahead; 90 covers the half sphere.
    const float z = 1 - unit(rng) * (1 - cosMax);
    const float phi = unit(rng) * 6.2831853f;
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    Vector3 dir(r * std::cos(phi), r * std::sin(phi), z);
    Particle p;
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    p.color = startColor;
    if (worldSpace) {
        // World-space particles take the object's position and rotation only at birth and do not
        // follow it afterwards.
        p.position = transform()->position();
        dir = transform()->TransformDirection(dir);
    } else {
        p.position = {0, 0, 0};
    }
    p.velocity = dir * startSpeed;
    particles.push_back(p);
}

bool ParticleSystem::Simulate(float dt) {
    // A zero step changes nothing, so a due stop action waits for the next positive one.
    if (dt <= 0) return false;
    if (particles.empty() && !emitting && !finishing) {  // idle: most effects wait in pools like this
        playing = false;
        return false;
    }
    const Vector3 gravity = Vector3(0, -9.81f, 0) * gravityModifier;
    for (Particle& p : particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, so expired particles free room under the cap.
    particles.erase(std::remove_if(particles.begin(), particles.end(),
                                   [](const Particle& p) { return p.age >= p.lifetime; }),
                    particles.end());

    if (emitting) {
        const float period = std::max(duration, 1e-3f);
        auto byTime = [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; };
        // burstsDone is an index into this list, so bursts must be in time order.
        if (!std::is_sorted(bursts.begin(), bursts.end(), byTime)) std::sort(bursts.begin(), bursts.end(), byTime);
        float remaining = dt;
        // Walk the frame through cycle boundaries so bursts and rate stay exact across loops.
        while (remaining > 0 && emitting) {
            // With a period of 5, a cycle time of 4.9 and a step of 0.2, the first pass covers 0.1
            // to the boundary and the second puts 0.1 into the next cycle.
            const float step = std::min(remaining, period - cycleTime);
            const float to = cycleTime + step;
            while (burstsDone < bursts.size() && bursts[burstsDone].time <= to) {
                Emit(bursts[burstsDone].count);
                ++burstsDone;
            }
            emitCarry += std::max(rateOverTime, 0.0f) * step;
            // The fraction carries over: at rate 10 and steps of 0.016, each adds 0.16, so the
            // seventh reaches 1.12, spawns one and keeps 0.12.
            const int whole = static_cast<int>(std::floor(emitCarry));
            emitCarry -= static_cast<float>(whole);
            Emit(whole);
            cycleTime = to;
            remaining -= step;
            if (cycleTime >= period) {
                if (looping) {
                    cycleTime = 0;
                    burstsDone = 0;
                } else {
                    emitting = false;
                    finishing = true;
                }
            }
        }
    }
    if (!emitting && particles.empty()) playing = false;
    if (!finishing || emitting || !particles.empty()) return false;
    // Cleared so that the end is reported once per run.
    finishing = false;
    return true;
}

}  // namespace engine
