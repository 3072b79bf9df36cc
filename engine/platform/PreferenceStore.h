#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;

namespace engine {

// The game's key-value store: 32-bit ints, 32-bit floats (kept as their bits) and strings.
// Writes live in memory until Save(), which commits all of them in one SQLite transaction.
// Main thread only.
class PreferenceStore {
public:
    // Starts in memory (nothing reaches a file) until Open() is called.
    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Opens or creates the file (mode 0600, parent folders created) and loads it. Unsaved changes
    // are dropped. A file that is not a readable database (no SQLite header, a failed integrity
    // check, a foreign layout) is renamed aside and the store starts empty. Any other failure
    // (permission, space, I/O, a lock) leaves the file untouched and returns false: OpenError()
    // then names the file and the cause, and the store works in memory only.
    bool Open(const std::filesystem::path& path);
    const std::string& OpenError() const { return openError; }
    // Back to an empty store in memory; unsaved changes are dropped.
    void OpenInMemory();

    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // Setting a key to the value it holds changes nothing and leaves nothing to commit.
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every pending change at once. False when the commit failed; the changes then stay
    // pending for the next attempt.
    bool Save();
    bool HasPendingChanges() const { return clearAll || !dirty.empty(); }

    bool IsPersistent() const { return !path.empty(); }
    const std::filesystem::path& Path() const { return path; }

    // Called after each row written inside a Save's transaction, with the count so far
    // (lets crash tests stop a save half way).
    using RowHook = std::function<void(std::size_t)>;
    void SetSaveRowHook(RowHook hook) { rowHook = std::move(hook); }

    // The process-wide store game code uses; an empty in-memory store until one is installed.
    static PreferenceStore& Instance();
    static void SetInstance(std::unique_ptr<PreferenceStore> store);

private:
    using Value = std::variant<int32_t, float, std::string>;
    struct Db;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    template <class T>
    const T* Find(std::string_view key) const;
    void Put(std::string_view key, Value value);
    void Reset();
    bool OpenFile(const std::filesystem::path& file);
    int LoadAll();  // SQLITE_DONE when every row was read
    bool WritePending();

    std::unique_ptr<Db> db;
    std::filesystem::path path;
    ValueMap values;  // committed state with pending changes applied
    std::unordered_set<std::string, KeyHash, std::equal_to<>> dirty;
    bool clearAll = false;
    bool saveFailing = false;
    std::string openError;
    RowHook rowHook;
};

}  // namespace engine
