#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

class ExchangeCard;

// The resource purchase pop-up: opened over a menu on the section of a resource the player lacks,
// with the exchange cards that sell it.
class PopUpIAP : public engine::MonoBehaviour {
public:
    enum class PopUpIAPType : int32_t {
        meatExchange = 0, clawsExchange = 1, skipIt = 2, crystals = 3, gemsExchange = 4,
        purpleFragmentExchange = 5, greenFragmentExchange = 6, blueFragmentExchange = 7, redFragmentExchange = 8,
    };
    static constexpr int SectionCount = 9;

    std::vector<engine::Handle<ExchangeCard>> exchangeCards;
    engine::Handle<engine::GameObject> MeatExchange, ClawsExchange, GemsExchange, purpleFragmentExchange,
        greenFragmentExchange, blueFragmentExchange, redFragmentExchange, SkipIt, Crystals;
    engine::Handle<engine::Button> NoThanks;

    template <class V>
    void Reflect(V& v) {
        v("exchangeCards", exchangeCards);
        v("MeatExchange", MeatExchange);
        v("ClawsExchange", ClawsExchange);
        v("GemsExchange", GemsExchange);
        v("purpleFragmentExchange", purpleFragmentExchange);
        v("greenFragmentExchange", greenFragmentExchange);
        v("blueFragmentExchange", blueFragmentExchange);
        v("redFragmentExchange", redFragmentExchange);
        v("SkipIt", SkipIt);
        v("Crystals", Crystals);
        v("NoThanks", NoThanks);
    }

    void UpdateData(PopUpIAPType type);
    // The section a type shows; the meat section for a value outside the table.
    engine::GameObject* Section(PopUpIAPType type) const;

    static constexpr float bounceScale = 1.05f, bounceIn = 0.3f, bounceBack = 0.15f;
};
