// The time endpoint's answer: a text is a date in the exact form or nothing, and a date read
// writes back to the same date.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/HttpClient.h"
#include "game/state/services/ServerTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)engine::HttpClient::Excerpt(text);
    const auto date = ServerTime::Parse(text);
    if (!date) return 0;
    const auto again = ServerTime::Parse(ServerTime::Format(*date));
    if (!again || *again != *date) std::abort();
    (void)ServerTime::SecondsBetween(engine::DateTime{1, 1, 1}, *date);
    (void)ServerTime::SecondsBetween(*date, engine::DateTime{9999, 12, 31, 23, 59, 59});
    return 0;
}
