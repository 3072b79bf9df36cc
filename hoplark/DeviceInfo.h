#pragma once
#include <string>

namespace hoplark {

enum class Platform { Android = 0, IOS = 1, FireOS = 2, Editor = 3 };

// The SDK's platform test. The game takes the SDK's Android path (no tracking prompt).
class CurrentPlatform {
public:
    static constexpr Platform kBuildPlatform = Platform::Android;
    static bool Is(Platform p) { return p == kBuildPlatform; }
    static bool IsFireOS();
    static bool IsFireOSModel(const std::string& deviceModel);  // "Amazon" or "Fire", case-sensitive
};

// What the machine says about itself, read once at construction.
class DeviceInfo {
public:
    DeviceInfo();
    const std::string& DeviceModel() const { return model; }
    const std::string& DeviceType() const { return type; }
    const std::string& DeviceName() const { return name; }
    int SystemMemorySize() const { return systemMemory; }
    int GraphicsMemorySize() const { return graphicsMemory; }
    int ProcessorCount() const { return processorCount; }
    int ProcessorFrequency() const { return processorFrequency; }

private:
    std::string model, type, name;
    int systemMemory = 0, graphicsMemory = 0, processorCount = 0, processorFrequency = 0;
};

}  // namespace hoplark
