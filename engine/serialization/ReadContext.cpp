#include "engine/serialization/ReadContext.h"

#include <algorithm>

namespace engine {

void ReadContext::Begin() {
    // A read started from inside another (a JsonTraits reading a nested value) extends its path.
    if (path.empty()) {
        error.clear();
        keptNonFinite.clear();
    }
}

void ReadContext::NoteKeptNonFinite() {
    std::string where = Path();
    if (std::find(keptNonFinite.begin(), keptNonFinite.end(), where) == keptNonFinite.end())
        keptNonFinite.push_back(std::move(where));
}

std::string ReadContext::Path() const {
    std::string text;
    for (const Segment& segment : path) {
        if (segment.isIndex) {
            text += '[';
            text += std::to_string(segment.index);
            text += ']';
        } else {
            if (!text.empty()) text += '.';
            text += segment.member;
        }
    }
    return text;
}

bool ReadContext::Fail(std::string_view message) {
    if (!error.empty()) return false;  // the first error is the one that explains the others
    const std::string where = Path();
    error = where.empty() ? std::string(message) : where + ": " + std::string(message);
    return false;
}

}  // namespace engine
