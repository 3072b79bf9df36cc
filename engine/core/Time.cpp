/*
 * Answers the game's timing queries from the TimeState of the current Runtime, or from a default
 * one when no Runtime is current. While inFixedStep is set, the delta and the scaled time come
 * from the fixed-step fields, so game code can make the same call in both kinds of callback.
 */
#include "engine/core/Time.h"

#include "engine/core/Runtime.h"

namespace engine {
namespace {
const TimeState& State() {
    static const TimeState none;
    Runtime* rt = Runtime::Current();
    return rt ? rt->time() : none;
}
}  // namespace

float Time::deltaTime() {
    const TimeState& s = State();
    return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
float Time::time() {
    const TimeState& s = State();
    return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
double Time::timeAsDouble() {
    const TimeState& s = State();
    return s.inFixedStep ? s.fixedTime : s.time;
}
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
double Time::unscaledTimeAsDouble() { return State().unscaledTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(State().realtime); }
double Time::realtimeAsDouble() { return State().realtime; }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, so -2 gives 0; without a Runtime the call does nothing.
    if (Runtime* rt = Runtime::Current()) rt->time().timeScale = scale < 0 ? 0 : scale;
}
int Time::frameCount() { return State().frameCount; }
bool Time::inFixedTimeStep() { return State().inFixedStep; }

}  // namespace engine
