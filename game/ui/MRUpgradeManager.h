#pragma once
#include "game/ui/BMUpgradeManager.h"

// The mini-robot market's menu and rows: the black market's, over the mini-robot market's data.
class MRUpgradePropertyPanel : public MarketUpgradeRow<MiniRobotMarketMenu> {
public:
    template <class V>
    void Reflect(V& v) {
        ReflectRow(v, "mrUpgradeManager", "_mrData");
    }
};

class MRUpgradeManager : public MarketUpgradeMenu<MiniRobotMarketMenu> {
public:
    template <class V>
    void Reflect(V& v) {
        ReflectMenu(v, "mrManager", "mrData");
    }
};

extern template class MarketUpgradeRow<MiniRobotMarketMenu>;
extern template class MarketUpgradeMenu<MiniRobotMarketMenu>;
