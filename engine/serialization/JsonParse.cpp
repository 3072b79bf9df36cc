#include <algorithm>
#include <string>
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
    detail::TreeBuilder builder(parsed);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        error = builder.Error();
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace engine
