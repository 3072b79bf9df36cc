#pragma once
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hoplark/HLDebug.h"
#include "hoplark/HLSettingsIO.h"

namespace hoplark {

// Identity record of every settings asset; only Id, Name and Version are read at run time.
struct HLModuleInfo {
    std::string Id;
    std::string Name;
    std::string Version;
    std::string LogColor;
    std::string PackageUrl;
    bool HasIssue = false;
    bool IsDeprecated = false;
    bool IsBeta = false;
    std::vector<std::string> Dependencies;

    template <class V>
    void Reflect(V& v) {
        v("Id", Id);
        v("Name", Name);
        v("Version", Version);
        v("LogColor", LogColor);
        v("PackageUrl", PackageUrl);
        v("HasIssue", HasIssue);
        v("IsDeprecated", IsDeprecated);
        v("IsBeta", IsBeta);
        v("Dependencies", Dependencies);
    }
};

class IHLModuleSettings {
public:
    virtual ~IHLModuleSettings() = default;
    virtual const HLModuleInfo& ModuleInfo() const = 0;
    virtual HLColor Color() const = 0;
    virtual bool LogEnabled() const = 0;
};

class HLModuleSettings : public IHLModuleSettings {
public:
    HLModuleInfo moduleInfo;
    HLColor LogColor;
    bool logEnabled = true;

    const HLModuleInfo& ModuleInfo() const override { return moduleInfo; }
    HLColor Color() const override { return LogColor; }
    bool LogEnabled() const override { return logEnabled; }

    template <class V>
    void ReflectBase(V& v) {
        v("moduleInfo", moduleInfo);
        v("LogColor", LogColor);
        v("logEnabled", logEnabled);
    }
};

// Lazily loaded settings asset of class T, read from "Hoplark/" + T::ClassName.
template <class T>
class HLModuleSettingsAbstract : public HLModuleSettings {
public:
    static const T* settings() {
        if (const T* s = Current()) return s;
        std::lock_guard lock(_lock);
        if (!_instance) _instance = T().LoadResources();  // a missing asset is tried again next time
        return _instance.get();
    }

    std::unique_ptr<T> LoadResources() const { return LoadSettingsRecord<T>(std::string("Hoplark/") + T::ClassName); }

    // Tests and tools put a record in place of the asset, or drop it so the next read reloads it.
    static void SetInstance(std::unique_ptr<T> s) {
        std::lock_guard lock(_lock);
        _instance = std::move(s);
    }
    static void Reset() { SetInstance(nullptr); }

private:
    static const T* Current() {
        std::lock_guard lock(_lock);
        return _instance.get();
    }
    static inline std::unique_ptr<T> _instance;
    static inline std::mutex _lock;
};

template <size_t N>
struct HLFixedName {
    char value[N];
    constexpr HLFixedName(const char (&s)[N]) { std::copy_n(s, N, value); }
};

// A settings asset with no fields of its own.
template <HLFixedName Name>
class HLPlainSettings : public HLModuleSettingsAbstract<HLPlainSettings<Name>> {
public:
    static constexpr const char* ClassName = Name.value;
    template <class V>
    void Reflect(V& v) {
        this->ReflectBase(v);
    }
};

}  // namespace hoplark
