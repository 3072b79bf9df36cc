/*
 * Swaps one font id for another on the scene's text labels and keeps a handle to each label it
 * changed.
 */
#include "game/state/services/TMPFontReplacer.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

void TMPFontReplacer::ReplaceFontsInScene() {
    if (targetFont.empty() || replacementFont.empty()) {
        engine::Log::Error("Target or replacement font is not assigned!");
        return;
    }
    int count = 0;
    for (engine::Text* label : runtime().FindObjectsOfType<engine::Text>(true)) {
        if (label->font() != targetFont) continue;
        label->SetFont(replacementFont);
        // The list is not emptied first, so it grows over repeated runs.
        changedObjects.emplace_back(label);
        ++count;
    }
    engine::Log::Info("Replaced fonts on " + std::to_string(count) + " objects in the scene.");
}
