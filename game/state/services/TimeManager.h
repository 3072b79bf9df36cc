#pragma once
#include "engine/core/Component.h"

// Total play time over all runs, reported to analytics every full minute of play.
class TimeManager : public engine::MonoBehaviour {
public:
    static constexpr const char* TotalTimeKey = "TotalTimeSpent";
    static constexpr const char* EventTimeKey = "EventTimeSpent";
    static constexpr double reportInterval = 60;

    // Summed in double: in a float, 0.02 s frames stop counting after about 146 hours of play.
    // The keys hold floats.
    double sessionTime = 0;
    double eventTimer = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDisable() override;

    // Adds one frame of play; public so the counting can be driven frame by frame.
    void Count(float dt);

private:
    void SendReport() const;
    void Store();
    void WriteKeys();
    void Load();
};
