#pragma once
#include "game/state/ResourceType.h"

// One offer of a world exchanger: a fixed amount of one resource for a fixed amount of another.
struct ExchangerResource {
    ResourceType ressourceToExchange = ResourceType::money;
    int _ressourceToExchange = 0;
    ResourceType ressourceToRecieve = ResourceType::gems;
    int _ressourceToReceive = 0;

    template <class V>
    void Reflect(V& v) {
        v("ressourceToExchange", ressourceToExchange);
        v("_ressourceToExchange", _ressourceToExchange);
        v("ressourceToRecieve", ressourceToRecieve);
        v("_ressourceToReceive", _ressourceToReceive);
    }
};
