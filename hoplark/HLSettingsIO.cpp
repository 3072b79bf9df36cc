#include "hoplark/HLSettingsIO.h"

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "engine/core/Log.h"

namespace hoplark {
namespace {

struct Roots {
    std::mutex mutex;
    std::filesystem::path content = "content/settings";
    std::filesystem::path overrides = [] {
        if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::filesystem::path(x) / "scrapbot";
        if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".config" / "scrapbot";
        return std::filesystem::path();
    }();
};

Roots& R() {
    static Roots r;
    return r;
}

// A resource path names a file under a root; nothing in it may climb out of that root.
bool SafeResourcePath(std::string_view p) {
    if (p.empty() || p.front() == '/') return false;
    const std::filesystem::path path(p);
    for (const auto& part : path)
        if (part == ".." || part == ".") return false;
    return true;
}

std::optional<nlohmann::json> ReadFile(const std::filesystem::path& file, bool required) {
    std::ifstream in(file);
    if (!in) {
        if (required) engine::Log::Error("[HL] Settings file not found: " + file.string());
        return std::nullopt;
    }
    try {
        nlohmann::json j = nlohmann::json::parse(in);
        if (!j.is_object()) {
            engine::Log::Error("[HL] Settings file " + file.string() + ": expected a JSON object");
            return std::nullopt;
        }
        return j;
    } catch (const std::exception& e) {
        engine::Log::Error("[HL] Settings file " + file.string() + " is not valid JSON: " + e.what());
        return std::nullopt;
    }
}

void Overlay(nlohmann::json& base, const nlohmann::json& over) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it->is_object() && base.contains(it.key()) && base[it.key()].is_object())
            Overlay(base[it.key()], *it);
        else
            base[it.key()] = *it;
    }
}

}  // namespace

void HLResources::SetContentRoot(std::filesystem::path settingsDir) {
    std::lock_guard lock(R().mutex);
    R().content = std::move(settingsDir);
}

void HLResources::SetOverrideRoot(std::filesystem::path dir) {
    std::lock_guard lock(R().mutex);
    R().overrides = std::move(dir);
}

const std::filesystem::path& HLResources::ContentRoot() { return R().content; }
const std::filesystem::path& HLResources::OverrideRoot() { return R().overrides; }

std::optional<nlohmann::json> HLResources::LoadJson(std::string_view resourcePath) {
    if (!SafeResourcePath(resourcePath)) {
        engine::Log::Error("[HL] Refused settings path outside the settings folder: " + std::string(resourcePath));
        return std::nullopt;
    }
    std::filesystem::path content, overrides;
    {
        std::lock_guard lock(R().mutex);
        content = R().content;
        overrides = R().overrides;
    }
    const std::string file = std::string(resourcePath) + ".json";
    auto base = ReadFile(content / file, true);
    if (!base) return std::nullopt;
    if (!overrides.empty()) {
        std::error_code ec;
        if (std::filesystem::exists(overrides / file, ec))
            if (auto over = ReadFile(overrides / file, false)) Overlay(*base, *over);
    }
    return base;
}

void LogSettingsErrors(std::string_view resourcePath, const std::vector<std::string>& errors) {
    for (const auto& e : errors)
        engine::Log::Error("[HL] Settings " + std::string(resourcePath) + " field " + e);
}

}  // namespace hoplark
