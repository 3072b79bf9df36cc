#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// One key of a curve: the value at a time and the slopes arriving (in) and leaving (out). An
// infinite slope holds the value until the next key (a stepped curve).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    template <class V>
    void Reflect(V& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

// What a curve does before its first key and after its last (content numbers as the phone engine's).
enum class WrapMode : uint8_t { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// A float over time through keys with tangents (cubic Hermite between keys), e.g. a foot's lift over
// its step.
class AnimationCurve {
public:
    std::vector<Keyframe> keys;  // by time
    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

    template <class V>
    void Reflect(V& v) {
        v("keys", keys);
        v("preWrapMode", preWrapMode);
        v("postWrapMode", postWrapMode);
    }

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {}

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const;  // 0 for a curve with no keys
    int length() const { return static_cast<int>(keys.size()); }
    int AddKey(float time, float value);  // keeps the keys in time order; the index of the new key
};

}  // namespace engine
