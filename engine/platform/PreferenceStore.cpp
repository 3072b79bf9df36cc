/*
 * Keeps typed preferences in a hash map that answers every read, and mirrors them to a table in
 * SQLite. Opening checks the file header, configures the connection, checks or creates the schema
 * and loads the rows into the map; a file judged unusable is renamed and opening is tried once
 * more. Setters and deletes change the map and note the key in dirty or raise clearAll. Save
 * replays those notes in one transaction, taking each value from the map as it stands then, and
 * drops them only after the commit. With no database (db is null) reads and writes still work in
 * memory.
 */
#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <limits>
#include <optional>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Stored in the type column, so renumbering these would make rows in existing files load as
// another type or be skipped.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

// Written to user_version and compared on opening. A file with another number is renamed aside and
// replaced by an empty one, so raising this needs a migration in CheckSchema first.
constexpr int schemaVersion = 1;
// How long a call waits on another connection's lock before it fails with SQLITE_BUSY; the calling
// thread blocks meanwhile.
constexpr int busyTimeoutMs = 2000;

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct ConnectionDeleter {
    void operator()(sqlite3* c) const { sqlite3_close_v2(c); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionDeleter>;

// What went wrong while opening, and whether renaming the file aside would help.
struct OpenFailure {
    bool fileIsBad = false;  // only a file that is not a readable database; never for I/O, space or permission
    std::string reason;
};

// The connection's own message is more precise, but it describes the latest call on it. It is used
// only while that call's code is still rc; otherwise the generic text for rc stands.
std::string Describe(sqlite3* c, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (c != nullptr && sqlite3_errcode(c) == rc) text = sqlite3_errmsg(c);
    // The system's own word for I/O failures ("File too large", "Permission denied").
    const int primary = rc & 0xff;
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff is 10, SQLITE_IOERR. For other failures a system error number could be left over from
    // something unrelated.
    const bool fromSystem = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                            primary == SQLITE_READONLY || primary == SQLITE_PERM;
    if (const int sys = c != nullptr ? sqlite3_system_errno(c) : 0; fromSystem && sys != 0)
        text += std::string(" (") + std::strerror(sys) + ")";
    return text;
}

// Damage to the file itself; every other failure (space, permission, I/O, a lock) is the
// machine's and must leave the file as it is.
bool MeansBadFile(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Call this before anything else runs on the connection, or the detailed message may be gone.
OpenFailure ErrorFrom(sqlite3* c, int rc, std::string_view during) {
    return {MeansBadFile(rc), std::string(during) + ": " + Describe(c, rc)};
}

// On failure the returned statement is empty and rc holds the reason, so check rc before stepping.
Statement Prepare(sqlite3* c, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(c, sql, -1, &raw, nullptr);
    return Statement(raw);
}

// Runs a statement that returns no rows or whose rows are ignored.
int Run(sqlite3* c, const char* sql) { return sqlite3_exec(c, sql, nullptr, nullptr, nullptr); }

// First column of the first row. A query without rows leaves rc at SQLITE_DONE, which callers
// comparing with SQLITE_OK treat as a failure; a NULL column comes back as an empty string.
std::optional<std::string> SingleText(sqlite3* c, const char* sql, int& rc) {
    const Statement s = Prepare(c, sql, rc);
    if (rc != SQLITE_OK) return std::nullopt;
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return std::nullopt;
    rc = SQLITE_OK;
    const auto* text = sqlite3_column_text(s.get(), 0);
    // The column's memory belongs to the statement, so it is copied before the statement is
    // finalized on return.
    return std::string(text ? reinterpret_cast<const char*>(text) : "");
}

// Creates the file with owner-only permissions before SQLite sees it (SQLite gives its WAL and
// shared-memory files the same mode), and checks that a non-empty file starts with the SQLite header.
std::optional<OpenFailure> CheckFile(const std::filesystem::path& file) {
    // The mode applies only when the call creates the file; an existing file keeps its
    // permissions.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return OpenFailure{false, std::string("cannot open for writing: ") + std::strerror(errno)};
    static constexpr char header[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    char head[sizeof header] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    // Saved at once because close() may overwrite errno.
    const int readErrno = errno;
    ::close(fd);
    if (n < 0) return OpenFailure{false, std::string("cannot read: ") + std::strerror(readErrno)};
    // Zero bytes is a new file and passes. A file of 1 to 15 bytes is too short for the header and
    // is rejected like one with the wrong bytes.
    if (n > 0 && (n < static_cast<ssize_t>(sizeof head) || std::memcmp(head, header, sizeof head) != 0))
        return OpenFailure{true, "not a database (no SQLite header)"};
    return std::nullopt;
}

// += appends without a path separator, so "prefs.db" and "-wal" give "prefs.db-wal".
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

// Renames the file (and its WAL and shared-memory companions, which would otherwise be replayed
// into the fresh file) to "<path>.corrupt-<unix time>". Nothing is deleted.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file) {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::filesystem::path aside = WithSuffix(file, ".corrupt-" + std::to_string(now));
    std::error_code ec;
    // Two renames within one second would collide, and rename() would replace the earlier copy. If
    // ".corrupt-100" is taken, ".corrupt-100-1" is tried, then "-2".
    for (int n = 1; std::filesystem::exists(aside, ec); ++n)
        aside = WithSuffix(file, ".corrupt-" + std::to_string(now) + "-" + std::to_string(n));
    // The main file goes first: if this fails, nothing has moved and the caller can still refuse
    // the file as it was.
    std::filesystem::rename(file, aside, ec);
    if (ec) return std::nullopt;
    // The companions take the new name plus their usual suffix, so SQLite still finds them when
    // the renamed database is opened.
    for (const char* companion : {"-wal", "-shm"}) {
        const auto from = WithSuffix(file, companion);
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, WithSuffix(aside, companion), ec);
    }
    return aside;
}

}  // namespace

// One connection with its prepared statements. Members are destroyed in reverse order, so conn
// must stay declared first: the statements are then finalized before the connection closes.
struct PreferenceStore::Db {
    Connection conn;
    Statement upsert, remove, clear, begin, commit, rollback;

    sqlite3* Raw() const { return conn.get(); }

    // The order matters: extended codes and the lock timeout must be in force before the first
    // read, and the table must exist before statements are prepared against it. An in-memory
    // database skips the journal and integrity steps.
    std::optional<OpenFailure> Configure(bool file) {
        sqlite3_extended_result_codes(Raw(), 1);
        sqlite3_busy_timeout(Raw(), busyTimeoutMs);
        int rc = SQLITE_OK;
        if (file) {
            // The first real read: a file that is not a database fails here.
            const auto mode = SingleText(Raw(), "PRAGMA journal_mode=WAL", rc);
            if (rc != SQLITE_OK) return ErrorFrom(Raw(), rc, "reading");
            if (mode != "wal") Log::Warning("Preferences: WAL mode unavailable, using " + mode.value_or("?"));
            // WAL with NORMAL sync: every commit is atomic; only the last commits can roll back
            // after a power cut.
            if ((rc = Run(Raw(), "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return ErrorFrom(Raw(), rc, "setup");
        }
        if (auto error = CheckSchema()) return error;
        if (file) {
            // Gives the single row "ok" or a list of problems, of which the first is reported. It
            // reads the whole database, so opening takes longer as the file grows.
            const auto check = SingleText(Raw(), "PRAGMA integrity_check", rc);
            if (rc != SQLITE_OK) return ErrorFrom(Raw(), rc, "integrity check");
            if (check != "ok") return OpenFailure{true, "integrity check failed: " + check.value_or("")};
        }
        return PrepareStatements();
    }

    // Version 0 with an empty schema is a new database and gets its table. Version 0 with tables
    // in it belongs to something else and fails as an unknown version.
    std::optional<OpenFailure> CheckSchema() {
        int rc = SQLITE_OK;
        const auto version = SingleText(Raw(), "PRAGMA user_version", rc);
        if (rc != SQLITE_OK) return ErrorFrom(Raw(), rc, "reading");
        const auto tables = SingleText(Raw(), "SELECT count(*) FROM sqlite_schema", rc);
        if (rc != SQLITE_OK) return ErrorFrom(Raw(), rc, "reading");
        if (version == "0" && tables == "0") return CreateSchema();
        if (version != std::to_string(schemaVersion))
            return OpenFailure{true, "unknown schema version " + version.value_or("")};
        // Compares column names and their order, not their types. If the prefs table is missing,
        // group_concat yields NULL, which arrives here as an empty string and fails the
        // comparison.
        const auto columns = SingleText(
            Raw(), "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('prefs') ORDER BY cid)", rc);
        if (rc != SQLITE_OK) return ErrorFrom(Raw(), rc, "reading");
        if (columns != "key,type,value") return OpenFailure{true, "unexpected table layout"};
        return std::nullopt;
    }

    // Table and version are set in one transaction. A table left behind with version 0 would be
    // taken for a foreign database at the next opening.
    std::optional<OpenFailure> CreateSchema() {
        // The value column has no declared type, so SQLite stores integers and blobs as bound,
        // without converting them; LoadAll relies on that.
        const std::string sql =
            "BEGIN;"
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
            "PRAGMA user_version=" +
            std::to_string(schemaVersion) + ";COMMIT;";
        const int rc = Run(Raw(), sql.c_str());
        if (rc != SQLITE_OK) {
            // sqlite3_exec stops at the first failing statement, which can leave the transaction
            // open.
            Run(Raw(), "ROLLBACK");
            return ErrorFrom(Raw(), rc, "creating tables");
        }
        return std::nullopt;
    }

    std::optional<OpenFailure> PrepareStatements() {
        struct Entry {
            Statement* target;
            const char* sql;
        };
        // BEGIN IMMEDIATE takes the write lock up front, so a database locked by another
        // connection fails at the start of a save and not part way through its rows.
        const Entry entries[] = {
            {&upsert,
             "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
             "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
            {&remove, "DELETE FROM prefs WHERE key = ?1"},
            {&clear, "DELETE FROM prefs"},
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
        };
        for (const Entry& e : entries) {
            int rc = SQLITE_OK;
            *e.target = Prepare(Raw(), e.sql, rc);
            if (rc != SQLITE_OK) return ErrorFrom(Raw(), rc, "preparing statements");
        }
        return std::nullopt;
    }

    // Steps a prepared statement to completion and resets it for reuse.
    int Step(const Statement& s) const {
        const int rc = sqlite3_step(s.get());
        sqlite3_reset(s.get());
        // Keys and blobs are bound without copying, so no binding may outlive the strings it
        // points to.
        sqlite3_clear_bindings(s.get());
        return rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }
};

PreferenceStore::PreferenceStore() { OpenInMemory(); }

// Defined here because unique_ptr needs the complete Db to destroy it. Nothing is saved: pending
// changes are lost.
PreferenceStore::~PreferenceStore() = default;

// Closes the database and forgets values and pending changes. openError and the row hook stay, so
// callers clear the error themselves.
void PreferenceStore::Reset() {
    db.reset();
    path.clear();
    values.clear();
    dirty.clear();
    clearAll = false;
}

void PreferenceStore::OpenInMemory() {
    Reset();
    openError.clear();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fresh = std::make_unique<Db>();
    // SQLite usually hands back a connection even when opening fails, so it gets an owner before
    // rc is looked at.
    fresh->conn.reset(raw);
    if (rc != SQLITE_OK) {
        Log::Error("Preferences: cannot open an in-memory database: " + Describe(raw, rc));
        return;
    }
    if (const auto error = fresh->Configure(false)) {
        Log::Error("Preferences: in-memory database setup failed: " + error->reason);
        return;
    }
    // Set only after full configuration, so a non-null db has all its statements ready.
    db = std::move(fresh);
}

bool PreferenceStore::Open(const std::filesystem::path& file) {
    Reset();
    openError.clear();
    std::error_code ec;
    // The error is not checked here: if the folder is missing, CheckFile fails to open the file
    // and reports that.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

    // One complete try at opening and loading. Until configuration succeeds the connection is held
    // locally, so each early return closes it and a rename can follow with no connection open on
    // the file.
    auto attempt = [&]() -> std::optional<OpenFailure> {
        if (auto error = CheckFile(file)) return error;
        sqlite3* raw = nullptr;
        // No SQLITE_OPEN_CREATE: CheckFile has already created the file with its restricted mode.
        const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        auto fresh = std::make_unique<Db>();
        fresh->conn.reset(raw);
        if (rc != SQLITE_OK) return ErrorFrom(raw, rc, "opening");
        if (auto error = fresh->Configure(true)) return error;
        // db and path are set before loading because LoadAll reads through db and names path in
        // its warning.
        db = std::move(fresh);
        path = file;
        if (const int loadRc = LoadAll(); loadRc != SQLITE_DONE) {
            // The text is built before Reset() closes the connection it comes from. Reset() also
            // drops the rows loaded so far.
            auto error = ErrorFrom(db->Raw(), loadRc, "reading rows");
            Reset();
            return error;
        }
        return std::nullopt;
    };
    // The file stays as it is; the store keeps working in memory so nothing reaches the disk.
    auto refuse = [&](const std::string& reason) {
        // Must come before openError is set, since OpenInMemory() clears it.
        OpenInMemory();
        openError = "cannot use the save file " + file.string() + ": " + reason + "; the file was left untouched";
        Log::Error("Preferences: " + openError);
        return false;
    };

    auto error = attempt();
    if (!error) return true;
    if (!error->fileIsBad) return refuse(error->reason);
    const auto aside = MoveAside(file);
    if (!aside) return refuse(error->reason + ", and it cannot be renamed aside");
    Log::Error("Preferences: " + file.string() + " is not a readable database (" + error->reason +
               "); kept aside as " + aside->string() + ", starting with fresh preferences");
    // The path is free now, so this try creates an empty file and its schema. There is no third
    // try.
    error = attempt();
    if (!error) return true;
    return refuse(error->reason);
}

// Fills the map, which Reset() has emptied. A row whose type and storage disagree is counted and
// skipped instead of failing the load; the result is SQLITE_DONE or the error that ended the loop.
int PreferenceStore::LoadAll() {
    int rc = SQLITE_OK;
    const Statement s = Prepare(db->Raw(), "SELECT key, type, value FROM prefs", rc);
    if (rc != SQLITE_OK) return rc;
    int skipped = 0;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        // The byte count keeps keys with embedded zero bytes whole.
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0)));
        // Read before the value is fetched, because SQLite leaves the reported type undefined
        // after a conversion.
        const int storage = sqlite3_column_type(s.get(), 2);
        const sqlite3_int64 number = sqlite3_column_int64(s.get(), 2);
        // In the cases below, continue means the row was accepted, while break leads to the
        // skipped count. An unknown type such as 7 matches no case and is counted too.
        switch (static_cast<Kind>(sqlite3_column_int(s.get(), 1))) {
            case Kind::Int:
                // An out-of-range number such as 2147483648 is skipped rather than wrapped to a
                // negative value.
                if (storage == SQLITE_INTEGER && number >= std::numeric_limits<int32_t>::min() &&
                    number <= std::numeric_limits<int32_t>::max()) {
                    values.emplace(std::move(key), static_cast<int32_t>(number));
                    continue;
                }
                break;
            case Kind::Float:
                // The number is the float's bit pattern, not its value: 1.0f is stored as
                // 1065353216 and -1.0f as 3212836864.
                if (storage == SQLITE_INTEGER && number >= 0 && number <= std::numeric_limits<uint32_t>::max()) {
                    values.emplace(std::move(key), std::bit_cast<float>(static_cast<uint32_t>(number)));
                    continue;
                }
                break;
            case Kind::String:
                if (storage == SQLITE_BLOB || storage == SQLITE_TEXT) {
                    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s.get(), 2));
                    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 2));
                    // SQLite returns a null pointer for a zero-length blob, which becomes an empty
                    // string.
                    values.emplace(std::move(key), std::string(bytes ? bytes : "", bytes ? size : 0));
                    continue;
                }
                break;
        }
        // A skipped row stays in the file, but HasKey and the getters act as if it were absent.
        ++skipped;
    }
    if (skipped > 0)
        Log::Warning("Preferences: skipped " + std::to_string(skipped) + " malformed entries in " + path.string());
    return rc;
}

// Null when the key is missing or holds another type. The pointer is good only until that entry is
// changed or erased.
template <class T>
const T* PreferenceStore::Find(std::string_view key) const {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// No conversion between types: a key set with SetFloat gives def here, although HasKey reports
// true.
int32_t PreferenceStore::GetInt(std::string_view key, int32_t def) const {
    const auto* v = Find<int32_t>(key);
    return v ? *v : def;
}

float PreferenceStore::GetFloat(std::string_view key, float def) const {
    const auto* v = Find<float>(key);
    return v ? *v : def;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view def) const {
    const auto* v = Find<std::string>(key);
    return v ? *v : std::string(def);
}

bool PreferenceStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

namespace {
// Floats compare by their bits: -0 and 0, or two NaN payloads, are different values to store.
bool SameValue(const std::variant<int32_t, float, std::string>& a, const std::variant<int32_t, float, std::string>& b) {
    // A change of type is a change, so int 1 and float 1.0 differ. Equal indexes also make the
    // std::get below certain to succeed.
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}
}  // namespace

// Marks only the key; Save reads the value later. Going from 1 to 2 and back to 1 therefore leaves
// the key dirty and writes 1 once.
void PreferenceStore::Put(std::string_view key, Value value) {
    const auto it = values.find(key);
    if (it != values.end()) {
        if (SameValue(it->second, value)) return;  // nothing to commit
        it->second = std::move(value);
    } else
        values.emplace(std::string(key), std::move(value));
    if (dirty.find(key) == dirty.end()) dirty.emplace(key);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

void PreferenceStore::DeleteKey(std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    // A dirty key with no entry in the map is how WritePending recognizes a deletion.
    if (dirty.find(key) == dirty.end()) dirty.emplace(key);
}

// Earlier notes are dropped because clearing the table covers them. The flag is raised even when
// the map is empty, so rows skipped at loading are removed as well.
void PreferenceStore::DeleteAll() {
    values.clear();
    dirty.clear();
    clearAll = true;
}

// Needs the transaction that Save opens, and leaves the notes alone so a failure can be retried.
// Clearing runs first: after DeleteAll and SetInt("a", 1), the table is emptied and then "a" is
// inserted.
bool PreferenceStore::WritePending() {
    if (clearAll && db->Step(db->clear) != SQLITE_DONE) return false;
    std::size_t rows = 0;
    for (const std::string& key : dirty) {
        const auto it = values.find(key);
        const Statement& s = it == values.end() ? db->remove : db->upsert;
        sqlite3_bind_text(s.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values.end()) {
            const Value& v = it->second;
            if (const auto* i = std::get_if<int32_t>(&v)) {
                sqlite3_bind_int(s.get(), 2, static_cast<int>(Kind::Int));
                sqlite3_bind_int64(s.get(), 3, *i);
            } else if (const auto* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(s.get(), 2, static_cast<int>(Kind::Float));
                // Widened from unsigned, so the stored number is never negative, as LoadAll
                // requires.
                sqlite3_bind_int64(s.get(), 3, std::bit_cast<uint32_t>(*f));
            } else {
                const auto& text = std::get<std::string>(v);
                sqlite3_bind_int(s.get(), 2, static_cast<int>(Kind::String));
                // data() is never null, so an empty text stays an empty blob rather than NULL.
                sqlite3_bind_blob(s.get(), 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        if (db->Step(s) != SQLITE_DONE) return false;
        // Runs while the transaction is still open. The first row reports 1; clearing the table is
        // not counted.
        if (rowHook) rowHook(++rows);
    }
    return true;
}

bool PreferenceStore::Save() {
    if (!HasPendingChanges()) return true;
    if (!db) {
        Log::Error("Preferences: no database, changes kept in memory only");
        return false;
    }
    // If this fails no transaction was opened, so there is nothing to roll back.
    if (db->Step(db->begin) != SQLITE_DONE) {
        if (!saveFailing)
            Log::Error("Preferences: cannot start saving: " + Describe(db->Raw(), sqlite3_extended_errcode(db->Raw())));
        saveFailing = true;
        return false;
    }
    if (!WritePending() || db->Step(db->commit) != SQLITE_DONE) {
        // Saves come every few seconds: a full disk is reported once, not at each attempt.
        if (!saveFailing)
            Log::Error("Preferences: save failed, changes kept for the next save: " +
                       Describe(db->Raw(), sqlite3_extended_errcode(db->Raw())));
        saveFailing = true;
        // Some errors, a full disk among them, can make SQLite roll back by itself; autocommit is
        // then on again and a second ROLLBACK would fail. This comes after logging because it
        // would replace the error being described.
        if (!sqlite3_get_autocommit(db->Raw())) db->Step(db->rollback);
        return false;
    }
    if (saveFailing) Log::Info("Preferences: saving works again");
    saveFailing = false;
    // Reached only once the commit has succeeded.
    dirty.clear();
    clearAll = false;
    return true;
}

namespace {
// A function-local static is built on first use, so it does not depend on initialization order
// between source files.
std::unique_ptr<PreferenceStore>& InstanceSlot() {
    static std::unique_ptr<PreferenceStore> slot;
    return slot;
}
}  // namespace

PreferenceStore& PreferenceStore::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot = std::make_unique<PreferenceStore>();
    return *slot;
}

// Destroys the previous store with its unsaved changes, and references from Instance() to it
// become invalid. After a null pointer, the next Instance() creates a new in-memory store.
void PreferenceStore::SetInstance(std::unique_ptr<PreferenceStore> store) { InstanceSlot() = std::move(store); }

}  // namespace engine
