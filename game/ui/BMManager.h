#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "game/state/MarketData.h"

// Shows a market's sub-level progress on its object in the world: fill, "done/required" and percent.
void ShowMarketProgress(engine::Text* progressText, engine::Text* progressFillText, engine::Image* progressFill,
                        int done, int required);

// The black market's object in the world.
class BMManager : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Text> progressText;
    engine::Handle<engine::Text> progressFillText;
    engine::Handle<engine::Image> progressFill;
    engine::Handle<BMData> bmData;

    template <class V>
    void Reflect(V& v) {
        v("progressText", progressText);
        v("progressFillText", progressFillText);
        v("progressFill", progressFill);
        v("bmData", bmData);
    }

    void Start() override;
    void SetUpData();
};
