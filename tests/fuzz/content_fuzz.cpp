// Content documents: asset files, prefab files and scene object lists. Every text is either loaded
// or reported as broken content; nothing may throw or crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/GameApp.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    scrapbot::RegisterAllTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    engine::Json doc;
    std::string error;
    if (!engine::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), doc, error))
        return 0;
    engine::AssetDatabase assets;
    engine::PrefabLibrary prefabs;
    switch (data[0] % 3) {
        case 0: assets.LoadDocument(doc, "fuzz.json"); break;
        case 1: prefabs.LoadDocument(doc, "fuzz.json"); break;
        default: break;
    }
    // Scenes are checked against whatever the document added, as the loader checks the real ones.
    if (data[0] % 3 == 2 || doc.is_object()) {
        const engine::Json objects = doc.is_object() && doc.contains("objects") ? doc["objects"] : doc;
        engine::SceneBuilder::Validate(objects, "fuzz.json", &assets, &prefabs);
        if (data[0] % 3 == 1 && doc.contains("prefabs") && doc["prefabs"].is_array())
            for (const auto& p : doc["prefabs"])
                if (p.is_object() && p.contains("id") && p["id"].is_string())
                    engine::SceneBuilder::Validate(engine::Json::array({{{"prefab", p["id"]}}}), "fuzz.json", &assets,
                                                   &prefabs);
    }
    return 0;
}
