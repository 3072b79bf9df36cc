/*
 * Keeps running totals of time and calls for pairs of stage and type, under readable type names,
 * and copies them out sorted for a report.
 */
#include "engine/core/FrameProfile.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {
// The demangled text is allocated with malloc, hence the free, which accepts null after a failure.
// The raw name then stands in. "engine::" is 8 characters, so "engine::Foo" becomes "Foo".
std::string Readable(const std::type_info& type) {
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && text ? text : type.name();
    std::free(text);
    if (name.starts_with("engine::")) name.erase(0, 8);
    return name;
}
}  // namespace

// The key holds the stage pointer itself, so a stage must come in at the same address to find its
// entry again. The reference stays valid until Clear.
FrameProfile::Entry& FrameProfile::At(const char* stage, const std::type_info& type) {
    std::unique_ptr<Entry>& e = entries[{stage, &type}];
    if (!e) e = std::make_unique<Entry>(Entry{stage, Readable(type)});
    return *e;
}

FrameProfile::Entry& FrameProfile::Whole(const char* stage) {
    std::unique_ptr<Entry>& e = entries[{stage, nullptr}];
    if (!e) e = std::make_unique<Entry>(Entry{stage, "all"});
    return *e;
}

std::vector<FrameProfile::Entry> FrameProfile::Sorted() const {
    std::vector<Entry> out;
    for (const auto& [key, e] : entries) out.push_back(*e);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        const bool wholeA = a.name == "all", wholeB = b.name == "all";
        if (wholeA != wholeB) return wholeA;
        return a.seconds > b.seconds;
    });
    return out;
}

}  // namespace engine
