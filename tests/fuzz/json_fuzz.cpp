// The JSON reader: any text either fails cleanly or reads back the same after writing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/serialization/Serialization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Json parsed;
    std::string error;
    if (!engine::ParseJsonText(text, parsed, error)) return 0;
    for (const bool pretty : {false, true}) {
        engine::Json again;
        if (!engine::ParseJsonText(engine::DumpJson(parsed, pretty), again, error) || again != parsed) std::abort();
    }
    return 0;
}
