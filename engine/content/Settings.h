#pragma once
#include <filesystem>
#include <string>

#include "engine/content/Paths.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"
#include "engine/serialization/Serialization.h"

namespace engine {

// Reads content/settings/<name>.json into a record, then the player's override of the same name under
// the config folder. A broken file is logged and leaves the values it would have changed alone.
// Setting values are never logged: they may hold keys.
template <class T>
bool LoadSettings(const std::string& name, T& settings, const Paths& paths = Paths::Current()) {
    bool found = false;
    for (const auto& dir : {paths.content / "settings", paths.config}) {
        const auto file = dir / (name + ".json");
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        Json doc;
        std::string err;
        if (!ReadJsonFile(file, doc, err)) {
            Log::Error("Settings: " + err);
            continue;
        }
        ReadContext ctx;
        ctx.keepReferences = true;
        if (!FromJsonOverwrite(doc, settings, ctx)) {
            Log::Error("Settings: " + file.string() + ": " + ctx.Error());
            continue;
        }
        found = true;
    }
    return found;
}

}  // namespace engine
