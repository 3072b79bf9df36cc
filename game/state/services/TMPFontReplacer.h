#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

// Authoring tool: gives every text label of the scene that uses `targetFont` the `replacementFont`
// (font asset ids). The game never calls it.
class TMPFontReplacer : public engine::MonoBehaviour {
public:
    std::string targetFont;
    std::string replacementFont;
    std::vector<engine::Handle<engine::Text>> changedObjects;

    template <class V>
    void Reflect(V& v) {
        v("targetFont", targetFont);
        v("replacementFont", replacementFont);
    }

    void ReplaceFontsInScene();
};
