// The remote values file: parsed with the reader's limits, every value boxed and converted as the
// game's getters convert it. Conversions may refuse a value; they may not crash.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/serialization/JsonReader.h"
#include "hoplark/HLObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json values;
    try {
        values = engine::ParseJsonOrThrow<nlohmann::json>(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (!values.is_object()) return 0;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const hoplark::HLObject value = hoplark::FromJson(*it);
        (void)hoplark::ToText(value);
        (void)hoplark::ToJson(value).dump();
        try {
            (void)hoplark::ToInt32(value);
        } catch (const std::exception&) {
        }
        try {
            (void)hoplark::ToBoolean(value);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
