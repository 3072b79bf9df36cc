/*
 * Loads settings as JSON objects from a content folder and merges a user's file over them.
 * LoadJson checks the resource path, takes both roots, reads the content file and overlays the
 * override if there is one. A missing or broken content file ends the load with nullopt, while a
 * broken override is logged and leaves the content values as they are.
 */
#include "hoplark/HLSettingsIO.h"

#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/content/Paths.h"
#include "engine/core/Log.h"
#include "engine/serialization/JsonReader.h"

namespace hoplark {
namespace {

// Explicit roots (tools, tests) win; otherwise the engine's content and config folders.
struct Roots {
    // Guards only the two paths. The getters return copies, so LoadJson reads files without
    // holding it.
    std::mutex mutex;
    std::optional<std::filesystem::path> content;
    std::optional<std::filesystem::path> overrides;
};

Roots& R() {
    static Roots r;
    return r;
}

// A resource path names a file under a root; nothing in it may climb out of that root.
bool SafeResourcePath(std::string_view p) {
    if (p.empty() || p.front() == '/') return false;
    const std::filesystem::path path(p);
    // Compares whole path parts, so "a/../b" is refused while a name such as "a..b" passes.
    for (const auto& part : path)
        if (part == ".." || part == ".") return false;
    return true;
}

// With required false only the missing-file message is dropped; bad JSON is still logged.
std::optional<nlohmann::json> ReadFile(const std::filesystem::path& file, bool required) {
    std::ifstream in(file);
    if (!in) {
        if (required) engine::Log::Error("[HL] Settings file not found: " + file.string());
        return std::nullopt;
    }
    try {
        nlohmann::json j = engine::ParseJsonOrThrow<nlohmann::json>(std::string(std::istreambuf_iterator<char>(in), {}));
        // Overlay and the record reader look fields up by key, so a list or a single value at the
        // top is refused.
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

// Only objects present on both sides merge; anything else is replaced whole.
// {"a":{"x":1,"y":2},"l":[1,2]} under {"a":{"y":5},"l":[3]} becomes {"a":{"x":1,"y":5},"l":[3]}.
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

std::filesystem::path HLResources::ContentRoot() {
    std::lock_guard lock(R().mutex);
    return R().content ? *R().content : engine::Paths::Current().content / "settings";
}

std::filesystem::path HLResources::OverrideRoot() {
    std::lock_guard lock(R().mutex);
    return R().overrides ? *R().overrides : engine::Paths::Current().config;
}

std::optional<nlohmann::json> HLResources::LoadJson(std::string_view resourcePath) {
    if (!SafeResourcePath(resourcePath)) {
        engine::Log::Error("[HL] Refused settings path outside the settings folder: " + std::string(resourcePath));
        return std::nullopt;
    }
    const std::filesystem::path content = ContentRoot();
    const std::filesystem::path overrides = OverrideRoot();
    const std::string file = std::string(resourcePath) + ".json";
    auto base = ReadFile(content / file, true);
    if (!base) return std::nullopt;
    // An override root set to an empty path turns overlays off.
    if (!overrides.empty()) {
        // With an error code, a failed check counts as no override instead of throwing.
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
