#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/SlotList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;

    template <class V>
    void Reflect(V& v) {
        v("time", time);
        v("count", count);
    }
};

// What a system does with its object once it has stopped and its last particle died (content numbers
// as the phone engine's): a one-shot effect cleans up after itself.
enum class ParticleSystemStopAction : uint8_t { None = 0, Disable = 1, Destroy = 2 };

// Emits particles from its object in a cone around its forward axis, by rate and bursts, and moves
// them every frame, headless too (tests count them). Drawn as camera-facing quads that fade out.
class ParticleSystem final : public Behaviour {
public:
    struct Particle {
        Vector3 position{0};
        Vector3 velocity{0};
        float age = 0;
        float lifetime = 1;
        float size = 1;
        Color color;
    };

    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor{1, 1, 1, 1};
    float gravityModifier = 0;
    int maxParticles = 1000;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    float shapeAngle = 25;  // cone half-angle, degrees
    bool worldSpace = true;  // false: particles move with the object
    ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;

    template <class V>
    void Reflect(V& v) {
        v("duration", duration);
        v("looping", looping);
        v("playOnAwake", playOnAwake);
        v("startLifetime", startLifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startColor", startColor);
        v("gravityModifier", gravityModifier);
        v("maxParticles", maxParticles);
        v("rateOverTime", rateOverTime);
        v("bursts", bursts);
        v("shapeAngle", shapeAngle);
        v("worldSpace", worldSpace);
        v("stopAction", stopAction);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    ListSlot renderSlot;  // engine book-keeping

    void Play();                     // restarts the cycle when stopped; no effect while playing
    void Stop(bool clear = false);   // stops emitting; live particles finish unless cleared
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing; }
    bool isEmitting() const { return emitting; }
    int particleCount() const { return static_cast<int>(particles.size()); }
    float time() const { return cycleTime; }

    // One frame of emission and motion; the render system calls it. True when the system has just
    // finished (stopped, no particle left) and its stop action is due.
    bool Simulate(float dt);
    void RunStopAction();

    // Positions are in world space (or local space with worldSpace off).
    const std::vector<Particle>& Particles() const { return particles; }

private:
    void Spawn();
    std::vector<Particle> particles;
    // Visual randomness stays out of the game's random sequence, so effects never change gameplay.
    std::minstd_rand rng;
    float cycleTime = 0;
    float emitCarry = 0;
    size_t burstsDone = 0;
    bool playing = false;
    bool emitting = false;
    bool finishing = false;  // emission has ended; the stop action waits for the last particle
};

}  // namespace engine
