#pragma once
#include <string>

#include "hoplark/HLModule.h"
#include "hoplark/HLModuleSettings.h"

namespace hoplark {

// Settings of the SDK root.
class HLMainSettings : public HLModuleSettingsAbstract<HLMainSettings> {
public:
    static constexpr const char* ClassName = "HLMainSettings";
    std::string ApiKey;  // read by the publisher's remote-configuration service; never logged
    hoplark::LogLevel LogLevel = LogLevel::Verbose;

    template <class V>
    void Reflect(V& v) {
        ReflectBase(v);
        v("ApiKey", ApiKey);
        v("LogLevel", LogLevel);
    }
};

}  // namespace hoplark
