/*
 * Checks PreferenceStore against real SQLite files: values survive a save and reopen bit for bit,
 * changes stay in memory until Save commits them, damaged or foreign files are moved aside, and
 * paths that cannot be used are refused. Reopen opens a second store on the same path to see what
 * was committed, while RawDb goes around the store to plant bad data, hold a lock or read
 * settings. Several tests match log and error text, so rewording messages such as "kept aside as"
 * means changing them here too.
 */
#include "engine/platform/PreferenceStore.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// Raw access to a preferences file, to build fixtures and inspect what reached the disk.
class RawDb {
public:
    // SQLite creates a missing file once something is written, which the fixtures that build a
    // database from nothing rely on.
    explicit RawDb(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db); }
    ~RawDb() { sqlite3_close(db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    // Runs several statements separated by semicolons, stops at the first that fails and returns
    // its result code.
    int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
    sqlite3* Get() const { return db; }

private:
    sqlite3* db = nullptr;
};

// Lists the databases moved aside for the given file. Their "-wal" and "-shm" companions are left
// out, so one damaged database counts as one entry however many files were moved with it.
std::vector<std::filesystem::path> AsideFiles(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> found;
    const std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start, so this tests for a prefix without
        // searching the rest of the name.
        if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

class PreferenceStoreFile : public ::testing::Test {
protected:
    // A second store on the same file sees only what was committed.
    std::unique_ptr<PreferenceStore> Reopen() const {
        auto other = std::make_unique<PreferenceStore>();
        EXPECT_TRUE(other->Open(file));
        return other;
    }

    // Must come before file, which is built from it. It is also destroyed after store, so the
    // database is closed before the folder object goes.
    TempDir dir;
    std::filesystem::path file = dir / "saves/prefs.db";
    PreferenceStore store;
};

TEST(PreferenceStore, FloatsReadBackBitExact) {
    const uint32_t patterns[] = {
        0x7fc12345u,  // quiet NaN with a payload
        0xffc00001u,  // negative NaN
        0x7f800001u,  // signalling NaN
        0x80000000u,  // -0.0
        0x00000001u,  // smallest denormal
        0x807fffffu,  // largest negative denormal
        0x7f800000u,  // +inf
        0xff800000u,  // -inf
        0x7f7fffffu,  // FLT_MAX
        0x3dcccccdu,  // 0.1f, which a decimal round trip may not keep
    };
    TempDir dir;
    const auto file = dir / "prefs.db";
    {
        // The scope closes this store, so the values checked after it come from the file and not
        // from its memory.
        PreferenceStore store;
        ASSERT_TRUE(store.Open(file));
        // Bits are compared instead of floats, because a NaN is unequal even to itself and -0.0
        // equals 0.0. Checking before the save as well tells a loss in memory from a loss in the
        // file.
        for (const uint32_t bits : patterns) {
            const std::string key = "f" + std::to_string(bits);
            store.SetFloat(key, std::bit_cast<float>(bits));
            EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(key)), bits) << std::hex << bits << " before save";
        }
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(file));
    for (const uint32_t bits : patterns)
        EXPECT_EQ(std::bit_cast<uint32_t>(reopened.GetFloat("f" + std::to_string(bits))), bits)
            << std::hex << bits << " after reopen";
}

TEST_F(PreferenceStoreFile, IntsAndStringsRoundTrip) {
    const int32_t ints[] = {0, -1, 1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    // The explicit length of 10 is three letters, the zero byte and six letters; without it the
    // string would end at the zero.
    const std::string strings[] = {"", "plain", std::string("nul\0inside", 10), "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac",
                                   std::string(100000, 'x'), "'; DROP TABLE prefs; --"};
    ASSERT_TRUE(store.Open(file));
    for (std::size_t i = 0; i < std::size(ints); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
    // Each string also serves as part of its key, so keys face the same quotes, zero bytes and
    // length. The suffix keeps the key of the empty string from being empty.
    for (std::size_t i = 0; i < std::size(strings); ++i) store.SetString(strings[i] + "#key", strings[i]);
    ASSERT_TRUE(store.Save());

    const auto other = Reopen();
    // The default 7 is not among the stored values, so a missing key cannot pass for a stored 0.
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(other->GetInt("i" + std::to_string(i), 7), ints[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i) {
        ASSERT_TRUE(other->HasKey(strings[i] + "#key")) << i;
        EXPECT_EQ(other->GetString(strings[i] + "#key", "default"), strings[i]) << i;
    }
}

TEST(PreferenceStore, MissingKeysGiveTheDefault) {
    // Never opened: the store answers from memory and needs no file for this.
    PreferenceStore store;
    EXPECT_FALSE(store.HasKey("none"));
    EXPECT_EQ(store.GetInt("none"), 0);
    EXPECT_EQ(store.GetInt("none", -5), -5);
    EXPECT_EQ(store.GetFloat("none"), 0.f);
    EXPECT_EQ(store.GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("none"), "");
    EXPECT_EQ(store.GetString("none", "fallback"), "fallback");
}

// A key holds one type: the last set wins, and a read of another type gives the default.
TEST_F(PreferenceStoreFile, SettingAnotherTypeReplacesTheKey) {
    // The -1, -1.f and "def" in the cases are the defaults passed to the getters below, so they
    // mean that the key holds no value of that type.
    struct Case {
        const char* name;
        void (*set)(PreferenceStore&);
        int32_t intSeen;
        float floatSeen;
        const char* stringSeen;
    };
    const Case cases[] = {
        {"int then string", [](PreferenceStore& s) { s.SetInt("k", 5); s.SetString("k", "five"); }, -1, -1.f, "five"},
        {"string then float", [](PreferenceStore& s) { s.SetString("k", "x"); s.SetFloat("k", 1.5f); }, -1, 1.5f, "def"},
        {"float then int", [](PreferenceStore& s) { s.SetFloat("k", 1.5f); s.SetInt("k", 3); }, 3, -1.f, "def"},
    };
    ASSERT_TRUE(store.Open(file));
    for (const Case& c : cases) {
        // Clears what the previous case left, so each one starts without the key.
        store.DeleteAll();
        c.set(store);
        ASSERT_TRUE(store.Save()) << c.name;
        const auto reopened = Reopen();
        // The live store and one loaded from the file must agree, so an old type left behind on
        // either side would show.
        for (const PreferenceStore* s : {&store, reopened.get()}) {
            EXPECT_TRUE(s->HasKey("k")) << c.name;
            EXPECT_EQ(s->GetInt("k", -1), c.intSeen) << c.name;
            EXPECT_EQ(s->GetFloat("k", -1.f), c.floatSeen) << c.name;
            EXPECT_EQ(s->GetString("k", "def"), c.stringSeen) << c.name;
        }
    }
}

TEST_F(PreferenceStoreFile, SecondStoreSeesOnlyCommittedData) {
    ASSERT_TRUE(store.Open(file));
    store.SetInt("committed", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("pending", 2);
    // The key now has two values: 10 in the writer's memory and 1 in the file.
    store.SetInt("committed", 10);

    // Reads of the writer see its pending changes; the file does not.
    EXPECT_EQ(store.GetInt("pending"), 2);
    EXPECT_EQ(store.GetInt("committed"), 10);
    EXPECT_TRUE(store.HasPendingChanges());
    {
        const auto other = Reopen();
        EXPECT_FALSE(other->HasKey("pending"));
        EXPECT_EQ(other->GetInt("committed"), 1);
    }
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.HasPendingChanges());
    const auto other = Reopen();
    EXPECT_EQ(other->GetInt("pending"), 2);
    EXPECT_EQ(other->GetInt("committed"), 10);
}

TEST_F(PreferenceStoreFile, DeletesReachTheFileOnlyOnSave) {
    ASSERT_TRUE(store.Open(file));
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.SetString("c", "three");
    ASSERT_TRUE(store.Save());

    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(Reopen()->HasKey("a"));
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(Reopen()->HasKey("a"));

    // Delete everything, then write one key again before saving: only that key survives.
    store.DeleteAll();
    // This put comes after the clear and must win over it. The file still holds b = 2 and c at
    // this point; after the save it holds b = 20 and no c.
    store.SetInt("b", 20);
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(Reopen()->GetString("c"), "three");
    ASSERT_TRUE(store.Save());
    const auto other = Reopen();
    EXPECT_FALSE(other->HasKey("c"));
    EXPECT_EQ(other->GetInt("b"), 20);

    // A key set and deleted before any save never reaches the file.
    store.SetInt("transient", 1);
    store.DeleteKey("transient");
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(Reopen()->HasKey("transient"));
}

TEST_F(PreferenceStoreFile, SaveWithNothingPendingLeavesTheFileAlone) {
    ASSERT_TRUE(store.Open(file));
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.HasPendingChanges());
    // In WAL mode a commit is appended to the "-wal" file, so a needless write would show in its
    // time stamp even if the main file stayed untouched.
    const auto before = std::filesystem::last_write_time(file.string() + "-wal");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(std::filesystem::last_write_time(file.string() + "-wal"), before);
}

TEST_F(PreferenceStoreFile, FileIsPrivateAndInWalMode) {
    ASSERT_TRUE(store.Open(file));
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    // The journal holds the same values as the main file and so needs the same protection. The
    // mask 0777 drops the file type bits, and 0600 is read and write for the owner alone.
    for (const std::string suffix : {"", "-wal"}) {
        struct stat st {};
        ASSERT_EQ(::stat((file.string() + suffix).c_str(), &st), 0) << suffix;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
    }
    RawDb raw(file);
    sqlite3_stmt* s = nullptr;
    // WAL mode is recorded in the database file itself, so a separate connection can ask for it.
    sqlite3_prepare_v2(raw.Get(), "PRAGMA journal_mode", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
}

TEST_F(PreferenceStoreFile, FailedSaveKeepsChangesForTheNextOne) {
    ASSERT_TRUE(store.Open(file));
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    store.SetInt("a", 2);
    // Leaves a clear followed by a put pending. Both parts have to outlive the failed saves:
    // without the clear, a would still be in the file at the end.
    store.DeleteAll();
    store.SetInt("b", 3);
    {
        RawDb locker(file);
        // Takes SQLite's write lock at once and holds it, so the store cannot commit. Readers are
        // not blocked by it.
        ASSERT_EQ(locker.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        LogCapture log;
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(log.Count("Preferences"), 1);  // a failure repeated every autosave is told once
        EXPECT_TRUE(store.HasPendingChanges());
        locker.Exec("ROLLBACK");
    }
    ASSERT_TRUE(store.Save());
    const auto other = Reopen();
    EXPECT_FALSE(other->HasKey("a"));
    EXPECT_EQ(other->GetInt("b"), 3);
}

struct CorruptCase {
    const char* name;
    void (*make)(const std::filesystem::path&);
};

// The bytes lack the header that an SQLite file starts with, so this is not a database at all.
void NotADatabase(const std::filesystem::path& f) { WriteAll(f, std::string(8192, 'z')); }

void ForeignSchema(const std::filesystem::path& f) {
    RawDb raw(f);
    // A sound SQLite database that simply has no prefs table, so being readable is not enough to
    // be accepted.
    raw.Exec("CREATE TABLE other (a, b); INSERT INTO other VALUES (1, 2);");
}

void WrongColumns(const std::filesystem::path& f) {
    RawDb raw(f);
    // The table has the expected name but two columns, while a row of the store has three, as the
    // inserts further down show.
    raw.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY, v); PRAGMA user_version=1;");
}

void DamagedPages(const std::filesystem::path& f) {
    {
        PreferenceStore store;
        store.Open(f);
        for (int i = 0; i < 3000; ++i) store.SetString("key" + std::to_string(i), std::string(50, 'v'));
        store.Save();
    }  // closing checkpoints the WAL into the main file
    std::string bytes = ReadAll(f);
    // The first 8192 bytes stay as they are, so the header is intact and the file still looks like
    // a database. The damage lies deeper: every seventh byte after that is overwritten.
    for (std::size_t i = 4096 * 2; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);
    WriteAll(f, bytes);
}

void Truncated(const std::filesystem::path& f) {
    DamagedPages(f);
    std::string bytes = ReadAll(f);
    // Keeps the first third, so on top of the damage the header speaks of more pages than the file
    // has.
    bytes.resize(bytes.size() / 3);
    WriteAll(f, bytes);
}

class PreferenceStoreCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(PreferenceStoreCorrupt, FileIsKeptAsideAndStoreStartsFresh) {
    TempDir dir;
    const auto file = dir / "prefs.db";
    GetParam().make(file);
    // Plants a journal that does not belong to the database, to see that it is not left in place
    // for the new file.
    WriteAll(file.string() + "-wal", "stale journal");
    // Read before Open, which renames the file, so the copy set aside can be compared byte for
    // byte.
    const std::string original = ReadAll(file);

    PreferenceStore store;
    {
        LogCapture log;
        EXPECT_TRUE(store.Open(file));
        EXPECT_TRUE(log.Contains("kept aside as")) << GetParam().name;
    }
    // The fresh start is a new file on disk, not a store that merely lives on in memory.
    EXPECT_TRUE(store.IsPersistent());
    // The DamagedPages fixture wrote this key, so finding it would mean rows of the damaged file
    // had leaked into the new store.
    EXPECT_FALSE(store.HasKey("key1"));

    const auto aside = AsideFiles(file);
    ASSERT_EQ(aside.size(), 1u) << GetParam().name;
    EXPECT_EQ(ReadAll(aside[0]), original);
    // The old journal went with its file; it must never be replayed into the fresh one.
    EXPECT_NE(ReadAll(file.string() + "-wal"), "stale journal");

    store.SetInt("fresh", 1);
    ASSERT_TRUE(store.Save());
    PreferenceStore reopened;
    // Set up before the second open, which must find the new file in order and set nothing aside.
    LogCapture log;
    ASSERT_TRUE(reopened.Open(file));
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
    EXPECT_FALSE(log.Contains("kept aside"));
}

// The last argument names each case after its fixture. GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Files, PreferenceStoreCorrupt,
                         ::testing::Values(CorruptCase{"NotADatabase", NotADatabase},
                                           CorruptCase{"ForeignSchema", ForeignSchema},
                                           CorruptCase{"WrongColumns", WrongColumns},
                                           CorruptCase{"DamagedPages", DamagedPages},
                                           CorruptCase{"Truncated", Truncated}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreFile, MalformedRowsAreSkippedAndTheRestKept) {
    ASSERT_TRUE(store.Open(file));
    store.SetInt("good", 42);
    ASSERT_TRUE(store.Save());
    {
        RawDb raw(file);
        // Each row breaks one rule: a type number that is not in use, an integer above the 32-bit
        // maximum of 2147483647, text where a float belongs, and a string that is NULL. Together
        // they make the 4 in the log line below.
        ASSERT_EQ(raw.Exec("INSERT INTO prefs VALUES ('badType', 9, 1);"
                           "INSERT INTO prefs VALUES ('intTooBig', 0, 5000000000);"
                           "INSERT INTO prefs VALUES ('floatAsText', 1, 'abc');"
                           "INSERT INTO prefs VALUES ('stringNull', 2, NULL);"),
                  SQLITE_OK);
    }
    LogCapture log;
    const auto other = Reopen();
    EXPECT_TRUE(log.Contains("skipped 4 malformed"));
    EXPECT_EQ(other->GetInt("good"), 42);
    EXPECT_FALSE(other->HasKey("badType"));
    EXPECT_FALSE(other->HasKey("intTooBig"));
    // Bad rows cost just themselves. Moving the whole file aside here would lose the good key with
    // them.
    EXPECT_TRUE(AsideFiles(file).empty());
}

TEST_F(PreferenceStoreFile, UnusablePathIsRefusedWithoutTouchingIt) {
    std::filesystem::create_directories(file);  // a folder where the file should be
    LogCapture log;
    EXPECT_FALSE(store.Open(file));
    EXPECT_NE(store.OpenError().find(file.string()), std::string::npos) << store.OpenError();
    EXPECT_NE(store.OpenError().find("Is a directory"), std::string::npos) << store.OpenError();
    EXPECT_TRUE(log.Contains(store.OpenError()));
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_TRUE(AsideFiles(file).empty());
    // After a refused open the store carries on in memory. Save then returns true although nothing
    // reaches the disk, so callers that need to know must ask IsPersistent.
    store.SetInt("a", 1);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.IsPersistent());
}

// A good save that cannot be written (read-only, or the file-size limit of a full disk) is a
// refusal naming the file and the cause, never taken for damage and renamed aside.
TEST(PreferenceStoreRefusal, WritableTroubleKeepsAGoodSaveIntact) {
    struct Case {
        const char* name;
        void (*restrict)(const std::filesystem::path& file);  // runs in the child before it opens
        const char* cause;
    };
    const Case cases[] = {
        {"read-only file",
         [](const std::filesystem::path& file) {
             ::chmod(file.c_str(), 0444);
             ::chmod(file.parent_path().c_str(), 0755);
             // Root writes through any mode: play the player's own account.
             if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
         },
         "Permission denied"},
        {"file-size limit",
         [](const std::filesystem::path&) {
             ::signal(SIGXFSZ, SIG_IGN);  // a full disk fails the write; it does not kill
             // With a limit of zero no regular file can grow, so SQLite's writes fail. The pipe
             // that carries the error text back is not subject to this limit.
             const rlimit limit{0, 0};
             if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
         },
         "File too large"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto file = dir / "save.sqlite";
        {
            PreferenceStore good;
            ASSERT_TRUE(good.Open(file));
            good.SetString("gameData", "progress");
            ASSERT_TRUE(good.Save());
        }
        // A clean close has moved everything into the main file, so removing these loses nothing,
        // and the child has to create its own under the restriction.
        std::filesystem::remove(file.string() + "-wal");
        std::filesystem::remove(file.string() + "-shm");
        const std::string before = ReadAll(file);

        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The restriction runs in a child because a dropped user id cannot be taken back and a
        // lowered limit would hamper the tests that follow.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            Log::SetQuiet(true);
            c.restrict(file);
            PreferenceStore store;
            // The exit code tells the parent what happened: 0 for opened, 1 for refused, 3 when
            // the restriction could not be set up. Leaving through _exit skips the exit handlers
            // and destructors inherited from the test process.
            const bool opened = store.Open(file);
            const std::string& error = store.OpenError();
            [[maybe_unused]] const auto n = ::write(fds[1], error.data(), error.size());
            ::_exit(opened ? 0 : 1);
        }
        ::close(fds[1]);
        std::string error;
        char buf[512];
        // Reading ends when no write end is open any more, which is why the parent has closed its
        // own copy first. Draining the pipe before waiting also keeps the child from blocking on a
        // full one.
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) error.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Tells a regular exit from death by a signal, since the exit code below means something
        // only in the first case.
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.name << ": the open must be refused";
        EXPECT_NE(error.find(file.string()), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.cause), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(AsideFiles(file).empty()) << c.name;
        EXPECT_EQ(ReadAll(file), before) << c.name;
        ::chmod(file.c_str(), 0600);
        // With the mode set back to 0600, an ordinary open must still find the old progress.
        PreferenceStore after;
        ASSERT_TRUE(after.Open(file)) << c.name;
        EXPECT_EQ(after.GetString("gameData"), "progress") << c.name;
    }
}

// Putting back the value a key holds is no change: the autosave rewrites unchanged values.
TEST_F(PreferenceStoreFile, UnchangedPutsLeaveNothingToCommit) {
    ASSERT_TRUE(store.Open(file));
    store.SetInt("i", 3);
    store.SetFloat("f", 0.f);
    store.SetString("s", "text");
    ASSERT_TRUE(store.Save());
    store.SetInt("i", 3);
    store.SetFloat("f", 0.f);
    store.SetString("s", "text");
    EXPECT_FALSE(store.HasPendingChanges());
    // Another bit pattern or another type is a change.
    store.SetFloat("f", -0.f);
    // As numbers 0.f and -0.f are equal, so a comparison by value would miss this change and the
    // sign would never reach the file.
    EXPECT_TRUE(store.HasPendingChanges());
    ASSERT_TRUE(store.Save());
    // The text reads like the stored number 3, but the type differs, so the put must replace the
    // integer.
    store.SetString("i", "3");
    ASSERT_TRUE(store.Save());
    const auto other = Reopen();
    EXPECT_EQ(std::bit_cast<uint32_t>(other->GetFloat("f")), 0x80000000u);
    EXPECT_EQ(other->GetString("i"), "3");
}

TEST(PreferenceStore, InstanceCanBeReplaced) {
    auto mine = std::make_unique<PreferenceStore>();
    // The store has no file, so the marker exists in this one object and identifies it.
    mine->SetInt("marker", 7);
    PreferenceStore* const raw = mine.get();
    PreferenceStore::SetInstance(std::move(mine));
    EXPECT_EQ(&PreferenceStore::Instance(), raw);
    EXPECT_EQ(PreferenceStore::Instance().GetInt("marker"), 7);
    PreferenceStore::SetInstance(nullptr);
    // Handing over null lets go of the marked store; the instance that answers now does not know
    // the key.
    EXPECT_FALSE(PreferenceStore::Instance().HasKey("marker"));
}

}  // namespace
}  // namespace engine
