#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/PostProcessVolume.h"
#include "engine/ui/Graphic.h"
#include "game/state/GameData.h"

// How much scenery detail is drawn: the share of detail props kept and how far from the camera they show.
// Stands in for the terrain detail levels, as the world has scenery props instead of a terrain.
struct SceneryDetail {
    float drawDistance = 150;
    float density = 1;  // share of the props drawn, 0..1
};

// A one-time frame-rate probe for the scenery detail root (`terrain`, its own object when unset): it picks
// high or low detail, stores the choice in the game data, and later runs apply it at once.
class TerrainQuality : public engine::MonoBehaviour {
public:
    static constexpr SceneryDetail high{150, 1.0f};
    static constexpr SceneryDetail low{60, 0.5f};
    static constexpr float probeDelay = 2;
    static constexpr float lowFpsBelow = 30;
    static constexpr float cullInterval = 0.5f;  // how often props are checked against the draw distance

    engine::Handle<engine::GameObject> terrain;  // the detail root
    float currentFPS = 0;
    bool CheckFps = false;
    Quality CurrentQuality;

    template <class V>
    void Reflect(V& v) {
        v("terrain", terrain);
        v("currentFPS", currentFPS);
        v("CheckFps", CheckFps);
        v("CurrentQuality", CurrentQuality);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void CheckAndSetTerrainQuality();

    // The level applied now, and how many of the detail props it draws at the moment.
    const SceneryDetail& applied() const { return detail; }
    int DrawnProps() const;

private:
    void Apply(const SceneryDetail& level);
    void Cull();
    struct Prop {
        engine::Handle<engine::MeshRenderer> renderer;
        bool kept = true;
    };
    std::vector<Prop> props;
    SceneryDetail detail = high;
    float cullTimer = 0;
};

// Fades the night-vision look in and out and switches depth of field.
class PostPcontroller : public engine::MonoBehaviour {
public:
    static PostPcontroller* Instance() { return instance.Get(); }
    static constexpr float fadeSeconds = 0.5f;

    engine::Handle<engine::PostProcessVolume> globalVolume;
    engine::Handle<engine::PostProcessVolume> nightVisionVolume;
    engine::DepthOfFieldSettings* depthOfField = nullptr;  // found in the global volume at start

    template <class V>
    void Reflect(V& v) {
        v("globalVolume", globalVolume);
        v("nightVisionVolume", nightVisionVolume);
    }

    void Awake() override;
    void Start() override;

    // Fades in now and out `delay` seconds after the call.
    void SetNightVision(float delay);
    void SetDepthOfField(bool isActive, float delay);

private:
    engine::Routine NightVision(float delay);
    engine::Routine DepthOfField(bool isActive, float delay);
    engine::RoutineHandle FadeTo(float target);
    static inline engine::Handle<PostPcontroller> instance;
};

// Fits its interface rectangle to the screen's safe area once, when created.
class SafeArea : public engine::MonoBehaviour {
public:
    void Awake() override;
};

// The frame-rate readout.
class FramerateController : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Text> frameRateText;
    engine::Handle<engine::Text> screenRefreshRatio;
    float updateInterval = 1;
    float accum = 0;
    int frames = 0;
    float timeleft = 0;
    bool showFps = false;

    template <class V>
    void Reflect(V& v) {
        v("frameRateText", frameRateText);
        v("screenRefreshRatio", screenRefreshRatio);
        v("updateInterval", updateInterval);
        v("accum", accum);
        v("frames", frames);
        v("timeleft", timeleft);
        v("showFps", showFps);
    }

    void Start() override;
    void Update() override;
};
