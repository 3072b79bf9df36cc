// A process killed in the middle of a save must leave the last committed state whole.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

constexpr int keyCount = 20000;  // big enough for SQLite to spill pages to the WAL before commit

std::string Key(int i) { return "key" + std::to_string(i); }
std::string ValueFor(int generation, int i) {
    return "gen" + std::to_string(generation) + "-" + std::to_string(i) + std::string(100, 'p');
}

void WriteGeneration(PreferenceStore& store, int generation) {
    for (int i = 0; i < keyCount; ++i) store.SetString(Key(i), ValueFor(generation, i));
    store.SetInt("generation", generation);
}

// Every key must belong to the generation the file says it holds.
void ExpectConsistent(const std::filesystem::path& file, int expectGeneration) {
    LogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    EXPECT_FALSE(log.Contains("kept aside")) << "file damaged by the kill";
    const int generation = store.GetInt("generation", -1);
    if (expectGeneration >= 0) {
        EXPECT_EQ(generation, expectGeneration);
    }
    int wrong = 0;
    for (int i = 0; i < keyCount; ++i)
        if (store.GetString(Key(i)) != ValueFor(generation, i)) ++wrong;
    EXPECT_EQ(wrong, 0) << "generation " << generation;
}

// Waits for one byte from the child; false on time-out or when the child died first.
bool WaitForSignal(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    char byte = 0;
    return ::poll(&p, 1, timeoutMs) == 1 && ::read(fd, &byte, 1) == 1;
}

void KillAndReap(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own";
}

class PreferenceStoreCrash : public ::testing::Test {
protected:
    void SetUp() override {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(file));
        WriteGeneration(store, 1);
        ASSERT_TRUE(store.Save());
        ASSERT_EQ(::pipe(fds), 0);
    }
    void TearDown() override {
        ::close(fds[0]);
        ::close(fds[1]);
    }

    // Runs body in a forked child that never returns into the test framework.
    template <class Body>
    pid_t Spawn(Body body) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            Log::SetQuiet(true);
            body();
            ::_exit(0);
        }
        return pid;
    }

    void Signal() const {
        const char byte = 'x';
        [[maybe_unused]] const auto n = ::write(fds[1], &byte, 1);
    }

    test::TempDir dir;
    std::filesystem::path file = dir / "prefs.db";
    int fds[2] = {-1, -1};
};

TEST_F(PreferenceStoreCrash, KilledHalfWayThroughSaveKeepsPreviousState) {
    const pid_t child = Spawn([&] {
        PreferenceStore store;
        store.Open(file);
        WriteGeneration(store, 2);
        store.SetSaveRowHook([&](std::size_t rows) {
            if (rows == keyCount / 2) {
                Signal();
                for (;;) ::pause();
            }
        });
        store.Save();
    });
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForSignal(fds[0], 60000));
    // The half-written transaction has already spilled pages into the WAL.
    EXPECT_GT(std::filesystem::file_size(file.string() + "-wal"), 1024u * 1024u);
    KillAndReap(child);
    ExpectConsistent(file, 1);
}

TEST_F(PreferenceStoreCrash, KilledAfterSaveReturnedKeepsNewState) {
    const pid_t child = Spawn([&] {
        PreferenceStore store;
        store.Open(file);
        WriteGeneration(store, 2);
        store.Save();
        Signal();
        for (;;) ::pause();
    });
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForSignal(fds[0], 60000));
    KillAndReap(child);
    ExpectConsistent(file, 2);
}

// Kills at arbitrary moments of back-to-back saves: whatever generation survives is whole.
TEST_F(PreferenceStoreCrash, KilledAtRandomMomentsLeavesOneWholeGeneration) {
    for (const int delayMs : {1, 7, 23, 61, 150}) {
        const pid_t child = Spawn([&] {
            PreferenceStore store;
            store.Open(file);
            Signal();
            for (int generation = 10;; ++generation) {
                WriteGeneration(store, generation);
                store.Save();
            }
        });
        ASSERT_GT(child, 0);
        ASSERT_TRUE(WaitForSignal(fds[0], 60000));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        KillAndReap(child);
        ExpectConsistent(file, -1);
    }
}

}  // namespace
}  // namespace engine
