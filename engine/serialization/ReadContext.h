#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// Members keep the order they were written in: snapshots list fields in declared order.
using Json = nlohmann::ordered_json;

// Arrays and objects inside one another up to this depth are read and written; deeper text is malformed.
inline constexpr std::size_t kMaxJsonDepth = 256;

class Object;

// Turns a content id found in a text into the object it names. `wanted` is the handle's target type, so
// one resolver can serve several kinds of object; the reader still checks the type of what comes back.
struct ReferenceResolver {
    virtual ~ReferenceResolver() = default;
    virtual Object* Resolve(std::string_view id, const std::type_info& wanted) = 0;
};

// What a read needs besides the text, and where its first error is reported.
class ReadContext {
public:
    ReadContext() = default;
    explicit ReadContext(ReferenceResolver* resolver) : resolver(resolver) {}

    ReferenceResolver* resolver = nullptr;

    // When set, reference members in the text are skipped and every reference field keeps its target.
    // The save store uses this: its snapshots carry references that it re-links from design copies.
    bool keepReferences = false;

    // When set, a read checks the text against the target and changes nothing: validation only.
    bool checkOnly = false;

    // A list longer than this fails the read (0: any length). Saved data has no other bound.
    std::size_t maxListLength = 0;
    // When set, a NaN or infinite number leaves its float field as it was, and the field's path is
    // listed in KeptNonFinite() (read once, however many passes the reader makes).
    bool keepNonFinite = false;
    const std::vector<std::string>& KeptNonFinite() const { return keptNonFinite; }
    void NoteKeptNonFinite();

    bool Failed() const { return !error.empty(); }
    // "<path>: <message>", e.g. "areas[3].lvlRequired: expected a number, got string".
    const std::string& Error() const { return error; }

    // Records the first error at the current path; always returns false so readers can `return ctx.Fail(...)`.
    bool Fail(std::string_view message);

    // The member or element being read, as it appears in error messages.
    std::string Path() const;

    // Readers wrap each member and element they descend into; `member` must outlive the scope.
    class Scope {
    public:
        Scope(ReadContext& ctx, std::string_view member) : ctx(ctx) { ctx.path.push_back({member, 0, false}); }
        Scope(ReadContext& ctx, std::size_t index) : ctx(ctx) { ctx.path.push_back({{}, index, true}); }
        ~Scope() { ctx.path.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& ctx;
    };

    // Starts a read: a top-level one clears the last error, a nested one keeps the path it is under.
    void Begin();

private:
    struct Segment {
        std::string_view member;
        std::size_t index;
        bool isIndex;
    };
    std::vector<Segment> path;
    std::string error;
    std::vector<std::string> keptNonFinite;
};

}  // namespace engine
