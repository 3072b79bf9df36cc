/*
 * Declares the scene component that ties the market's progress texts and fill image to its data
 * record, with SetUpData public so that others can have the progress redrawn.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "game/state/MarketData.h"

// The mini-robot market's object in the world.
class MRManager : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Text> progressText;
    engine::Handle<engine::Text> progressFillText;
    engine::Handle<engine::Image> progressFill;
    engine::Handle<MRData> mrData;

    template <class V>
    void Reflect(V& v) {
        v("progressText", progressText);
        v("progressFillText", progressFillText);
        v("progressFill", progressFill);
        v("mrData", mrData);
    }

    void Start() override;
    void SetUpData();
};
