// Saved snapshots read into the state records as the save store reads them (references kept):
// a text is read whole or not at all, and what was read writes out to a text that reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/serialization/Serialization.h"
#include "game/state/FarmData.h"
#include "game/state/GameData.h"
#include "game/state/ItemAssets.h"
#include "game/state/MarketData.h"
#include "game/state/PlayerData.h"
#include "game/state/RessourcesData.h"

namespace {

template <class T>
void ReadSnapshot(std::string_view text) {
    T record;
    engine::ReadContext ctx;
    ctx.keepReferences = true;
    if (!engine::FromJsonOverwrite(text, record, ctx)) return;
    T again;
    engine::ReadContext back;
    back.keepReferences = true;
    if (!engine::FromJsonOverwrite(engine::ToJson(record), again, back)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 9) {
        case 0: ReadSnapshot<GameData>(text); break;
        case 1: ReadSnapshot<PlayerData>(text); break;
        case 2: ReadSnapshot<FarmData>(text); break;
        case 3: ReadSnapshot<BMData>(text); break;
        case 4: ReadSnapshot<MRData>(text); break;
        case 5: ReadSnapshot<RessourcesData>(text); break;
        case 6: ReadSnapshot<Weapon>(text); break;
        case 7: ReadSnapshot<Robot>(text); break;
        default: ReadSnapshot<MiniRobot>(text); break;
    }
    return 0;
}
