#pragma once
#include <memory>
#include <string>

#include "engine/content/Asset.h"
#include "engine/servers/audio/PcmData.h"
#include "engine/servers/audio/ToneGenerator.h"

namespace engine {

// A sound: a WAV file under content/ (`file`, e.g. "sounds/buy.wav") or, without one, the generated
// `tone`. Decoded on first use; a file that cannot be read is logged and the tone plays in its place.
class AudioClip final : public Asset {
public:
    std::string file;
    ToneSpec tone;

    template <class V>
    void Reflect(V& v) {
        v("file", file);
        v("tone", tone);
    }

    const std::string& name() const { return id(); }
    float length() const;  // seconds
    std::shared_ptr<const PcmData> Data() const;
    void SetData(PcmData pcm);  // sounds made by code and tests
    void Validate(ValidationContext& ctx) const;

    // A content path that stays inside the content folder (relative, no "..").
    static bool IsSafePath(const std::string& path);

private:
    mutable std::shared_ptr<const PcmData> data;
};

}  // namespace engine
