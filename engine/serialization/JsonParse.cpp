#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/serialization/JsonReader.h"

namespace engine::detail {
namespace {

// Builds the value tree like Json::parse, but without ordered_json's linear search per key
// (quadratic in a record's size), and rejects duplicate members, which would be ambiguous. An open
// object's members wait in a list of their own until it closes: ordered_json's members cannot move
// (their names are const), so growing the object itself would copy every value already read.
class TreeBuilder {
public:
    explicit TreeBuilder(Json& root) : root(root) {}

    const std::string& Error() const { return error; }

    bool null() { return Add(nullptr); }
    bool boolean(bool value) { return Add(value); }
    bool number_integer(Json::number_integer_t value) { return Add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Add(value); }
    bool number_float(Json::number_float_t value, const std::string&) { return Add(value); }
    bool string(std::string& value) { return Add(std::move(value)); }
    bool binary(Json::binary_t& value) { return Add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) {
        if (!Open(Json::object())) return false;
        if (staged.size() <= objects) staged.emplace_back();
        ++objects;
        return true;
    }
    bool key(std::string& name) {
        Members& members = staged[objects - 1];
        slot = &members.emplace_back(std::move(name), nullptr).second;
        return true;
    }
    bool end_object() {
        Members& members = staged[objects - 1];
        if (members.size() > 1) {
            names.clear();
            for (const auto& member : members) names.emplace_back(member.first);
            std::sort(names.begin(), names.end());
            if (const auto twin = std::adjacent_find(names.begin(), names.end()); twin != names.end()) {
                error = "duplicate member \"" + std::string(*twin) + "\"";
                return false;
            }
        }
        auto& object = static_cast<Json::object_t::Container&>(open.back()->get_ref<Json::object_t&>());
        object.reserve(members.size());
        for (auto& [name, value] : members) object.emplace_back(std::move(name), std::move(value));
        members.clear();  // keeps its room for the next object at this depth
        --objects;
        open.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() {
        open.pop_back();
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; keep the line and column.
        std::string_view message = e.what();
        if (const auto tagEnd = message.find("] "); message.starts_with("[json.exception") && tagEnd != message.npos)
            message.remove_prefix(tagEnd + 2);
        error = message;
        return false;
    }

private:
    using Members = std::vector<std::pair<std::string, Json>>;

    // The new value's place: the root, the end of the open array, or the member named last.
    // Open containers sit at the end of their parents' lists, which do not grow until they close.
    Json* Place(Json&& value) {
        if (open.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *open.back();
        if (parent.is_array()) return &parent.get_ref<Json::array_t&>().emplace_back(std::move(value));
        *slot = std::move(value);
        return slot;
    }
    bool Add(Json&& value) {
        Place(std::move(value));
        return true;
    }
    bool Open(Json&& container) {
        // Deeper text is refused here: the parser itself keeps no stack, but everything that walks
        // the tree afterwards (copies, dumps, readers) recurses.
        if (open.size() >= kMaxJsonDepth) {
            error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        open.push_back(Place(std::move(container)));
        return true;
    }

    Json& root;
    std::vector<Json*> open;
    std::vector<Members> staged;  // by depth of open objects; moving one keeps its members in place
    size_t objects = 0;           // objects open
    Json* slot = nullptr;
    std::vector<std::string_view> names;
    std::string error;
};


// Reads well-formed text straight into the tree, several times faster than the library's parser (content
// is megabytes read at every start). It gives up at the first thing it is not sure of, malformed or
// merely unusual (a byte-order mark, a number out of range), and the library's parser then reads the
// text, so what is accepted, the tree and every error message stay the library's.
class DirectReader {
public:
    explicit DirectReader(std::string_view text) : at(text.data()), end(text.data() + text.size()) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return at == end;
    }

private:
    using Members = std::vector<std::pair<std::string, Json>>;

    // Most of a pretty-printed file is indentation: runs of spaces go eight at a time.
    void SkipSpace() {
        constexpr uint64_t kSpaces = 0x2020202020202020ull;
        for (;;) {
            uint64_t word = 0;
            while (end - at >= 8 && (std::memcpy(&word, at, 8), word == kSpaces)) at += 8;
            if (at == end || !(*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) return;
            ++at;
        }
    }
    bool Take(char c) {
        SkipSpace();
        if (at == end || *at != c) return false;
        ++at;
        return true;
    }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Value(Json& out, std::size_t depth) {
        if (at == end) return false;
        switch (*at) {
            case '{': return ObjectValue(out, depth + 1);
            case '[': return ArrayValue(out, depth + 1);
            case '"': {
                std::string text;
                if (!String(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't': return Literal("true", out, true);
            case 'f': return Literal("false", out, false);
            case 'n': return Literal("null", out, nullptr);
            default: return Number(out);
        }
    }

    template <class V>
    bool Literal(std::string_view word, Json& out, V value) {
        if (static_cast<std::size_t>(end - at) < word.size() || std::memcmp(at, word.data(), word.size()) != 0)
            return false;
        at += word.size();
        out = value;
        return true;
    }

    bool ObjectValue(Json& out, std::size_t depth) {
        if (depth > kMaxJsonDepth) return false;
        ++at;
        out = Json::object();
        if (Take('}')) return true;
        // Members wait in a list of their own: ordered_json's names are const, so growing the object
        // itself would copy every member read so far.
        while (staged.size() < depth) staged.emplace_back();
        Members& members = staged[depth - 1];
        do {
            SkipSpace();
            if (at == end || *at != '"') return false;
            Json* value = &members.emplace_back().second;
            if (!String(members.back().first) || !Take(':')) return false;
            SkipSpace();
            if (!Value(*value, depth)) return false;
        } while (Take(','));
        if (!Take('}') || HasTwins(members)) return false;
        auto& object = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
        object.reserve(members.size());
        for (auto& [name, value] : members) object.emplace_back(std::move(name), std::move(value));
        members.clear();  // keeps its room for the next object at this depth
        return true;
    }
    // Duplicate members are ambiguous: the library's parser reports them.
    bool HasTwins(const Members& members) {
        const std::size_t n = members.size();
        if (n < 16) {
            for (std::size_t i = 1; i < n; ++i)
                for (std::size_t j = 0; j < i; ++j)
                    if (members[i].first == members[j].first) return true;
            return false;
        }
        names.clear();
        for (const auto& member : members) names.emplace_back(member.first);
        std::sort(names.begin(), names.end());
        return std::adjacent_find(names.begin(), names.end()) != names.end();
    }

    bool ArrayValue(Json& out, std::size_t depth) {
        if (depth > kMaxJsonDepth) return false;
        ++at;
        out = Json::array();
        if (Take(']')) return true;
        auto& items = out.get_ref<Json::array_t&>();
        do {
            SkipSpace();
            if (!Value(items.emplace_back(), depth)) return false;
        } while (Take(','));
        return Take(']');
    }

    bool String(std::string& out) {
        ++at;  // the opening quote
        const char* run = at;
        while (at != end) {
            const auto c = static_cast<unsigned char>(*at);
            if (c == '"') {
                out.assign(run, at);
                ++at;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80) break;
            ++at;
        }
        out.assign(run, at);
        while (at != end) {
            const auto c = static_cast<unsigned char>(*at);
            if (c == '"') {
                ++at;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (!Escape(out)) return false;
            } else if (c < 0x80) {
                out.push_back(static_cast<char>(c));
                ++at;
            } else if (!Utf8(out)) {
                return false;
            }
        }
        return false;
    }

    bool Escape(std::string& out) {
        if (++at == end) return false;
        const char c = *at++;
        switch (c) {
            case '"': out.push_back('"'); return true;
            case '\\': out.push_back('\\'); return true;
            case '/': out.push_back('/'); return true;
            case 'b': out.push_back('\b'); return true;
            case 'f': out.push_back('\f'); return true;
            case 'n': out.push_back('\n'); return true;
            case 'r': out.push_back('\r'); return true;
            case 't': out.push_back('\t'); return true;
            case 'u': break;
            default: return false;
        }
        uint32_t code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            if (end - at < 2 || at[0] != '\\' || at[1] != 'u') return false;
            at += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        return true;
    }
    bool Hex4(uint32_t& code) {
        if (end - at < 4) return false;
        const auto r = std::from_chars(at, at + 4, code, 16);
        if (r.ec != std::errc{} || r.ptr != at + 4) return false;
        at += 4;
        return true;
    }

    // One well-formed UTF-8 sequence (RFC 3629), copied as it is.
    bool Utf8(std::string& out) {
        const auto lead = static_cast<unsigned char>(*at);
        int extra = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (end - at <= extra) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(at[k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
        }
        out.append(at, static_cast<std::size_t>(extra + 1));
        at += extra + 1;
        return true;
    }

    // Whole numbers become signed (with a minus) or unsigned integers, others doubles, as the library's
    // parser makes them; a whole number too big for 64 bits is a double there too.
    bool Number(Json& out) {
        const char* start = at;
        const bool negative = *at == '-';
        if (negative) ++at;
        if (at == end || !Digit(*at)) return false;
        if (*at == '0') {
            ++at;
        } else {
            while (at != end && Digit(*at)) ++at;
        }
        bool whole = true;
        if (at != end && *at == '.') {
            whole = false;
            if (++at == end || !Digit(*at)) return false;
            while (at != end && Digit(*at)) ++at;
        }
        if (at != end && (*at == 'e' || *at == 'E')) {
            whole = false;
            if (++at != end && (*at == '+' || *at == '-')) ++at;
            if (at == end || !Digit(*at)) return false;
            while (at != end && Digit(*at)) ++at;
        }
        if (whole) {
            if (negative) {
                Json::number_integer_t v = 0;
                if (const auto r = std::from_chars(start, at, v); r.ec == std::errc{} && r.ptr == at) {
                    out = v;
                    return true;
                }
            } else {
                Json::number_unsigned_t v = 0;
                if (const auto r = std::from_chars(start, at, v); r.ec == std::errc{} && r.ptr == at) {
                    out = v;
                    return true;
                }
            }
        }
        Json::number_float_t v = 0;
        const auto r = std::from_chars(start, at, v);
        if (r.ec != std::errc{} || r.ptr != at || !std::isfinite(v)) return false;
        out = v;
        return true;
    }

    const char* at;
    const char* end;
    std::deque<Members> staged;  // by depth of open objects; a deque keeps each in place as it grows
    std::vector<std::string_view> names;
};

}  // namespace

bool ParseJson(std::string_view text, Json& out, ReadContext& ctx) {
    std::string error;
    if (!ParseJsonText(text, out, error)) return ctx.Fail("malformed JSON: " + error);
    return true;
}

}  // namespace engine::detail

namespace engine {

bool ParseJsonText(std::string_view text, Json& out, std::string& error) {
    Json parsed;
    if (detail::DirectReader(text).Document(parsed)) {
        out = std::move(parsed);
        return true;
    }
    detail::TreeBuilder builder(parsed);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        error = builder.Error();
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace engine
